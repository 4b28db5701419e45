// clsMoveStock: posting a stored document's product lines, the progress display, the
// supplier purchase condition and the composite-product test.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "db/Insercao.h"
#include "documents/EscritaDocumento.h"
#include "documents/clsProcessa.h"
#include "platform/Relogio.h"
#include "platform/VbError.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <algorithm>
#include <vector>

using namespace leitura;

namespace {
// Character n (1-based) of a document type's option string read as its leading number, the
// string padded on the right with fifty zeros first (a short string reads 0).
int opcao(const QString& texto, int n)
{
    // The padding keeps mid inside the string for n up to the text's length plus fifty. With
    // "0000000001" and n = 10 the character at index 9 gives 1; with "01" the same n lands on a
    // padding zero and gives 0. One character is read, so the answer is a single digit, and the
    // callers compare it with 1.
    const QString s = texto + QString(50, u'0');
    return int(platform::Val(s.mid(n - 1, 1)));
}
// Keys to values, the last value given a key standing for it (as a hash's insert leaves it):
// sorted once, looked up by halves.
class UltimoPorChave {
public:
    // Calls go in a fixed order: reserva and poe to fill, ordena once after the last poe, then
    // valor. valor searches by halves, so a pair added after ordena would leave the vector out of
    // order and make lookups miss keys.
    void reserva(size_t n) { pares_.reserve(n); }
    void poe(qint32 chave, qint32 valor) { pares_.push_back({chave, valor}); }
    void ordena()
    {
        // The sort has to be stable: pairs with equal keys keep the order they were given in, and
        // valor takes the last of them. An ordinary sort could leave any of the duplicates last.
        std::stable_sort(pares_.begin(), pares_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    qint32 valor(qint32 chave, qint32 falta) const
    {
        // upper_bound stops just past the last pair with the key, so the pair before it is the
        // latest one given. With (7,0), (3,1), (7,2) the sorted order is (3,1), (7,0), (7,2): key
        // 7 gives 2, while key 5 stops at (7,0), finds key 3 before it and returns falta. The test
        // against begin covers an empty vector and a key below the first one, where there is no
        // pair before.
        const auto fim = std::upper_bound(pares_.begin(), pares_.end(), chave, [](qint32 c, const auto& e) { return c < e.first; });
        return fim != pares_.begin() && std::prev(fim)->first == chave ? std::prev(fim)->second : falta;
    }

private:
    std::vector<std::pair<qint32, qint32>> pares_;
};

// The row of each product in a read whose first column is the product's id (NULL: none).
class LinhasPorProduto {
public:
    explicit LinhasPorProduto(const db::Recordset& rs)
    {
        linhas_.reserva(size_t(rs.RecordCount()));
        for (int i = 0; i < rs.RecordCount(); ++i) {
            // A NULL key comes from a LEFT JOIN that found no product. Such a row gets no entry
            // here, but it still carries the columns that don't depend on the product, which
            // linhasEscritas then takes from row 0.
            const std::vector<QVariant>& l = *rs.LinhaDados(i);
            if (!l.empty() && !l.front().isNull()) linhas_.poe(qint32(l.front().toLongLong()), i);
        }
        linhas_.ordena();
    }
    int linha(qint32 produto) const { return linhas_.valor(produto, -1); } // -1 when it has none

private:
    UltimoPorChave linhas_;
};
} // namespace

// A column of the posting's read: its expression, its fixed type and its name.
struct clsMoveStock::Coluna {
    // The prefix of the expression is part of the contract, not just SQL: linhasEscritas takes
    // "M." columns from the line in memory, can take "D." ones from the header in memory, and
    // reads "P." ones as NULL when the product is missing. Any other expression comes from the
    // read as it is.
    const char* expr;
    int tipo;
    const char* nome;
};

// The rows the posting's read would give for lines just written, in the read's columns: the
// lines' own columns from memory (as the writer stored them; the columns it leaves unset hold
// the table's 0), the header's, its type's, the settings' and the products' from one read of
// the header joined to the lines' products.
db::Recordset clsMoveStock::linhasEscritas(qint32 idDocumento, const Coluna* inicio, const Coluna* fim, db::Connection::Instrucao* leitura,
                                           bool novo)
{
    using documento::Linha;
    using Valor = QVariant (*)(const Linha&, qint32);
    // Money as the posting reads it back (leitura::moeda): below 10^15 ten-thousandths a
    // double reads as exactly the same amount as its text would, and costs no text.
    static constexpr auto dinheiro = [](Currency c) {
        // In whole units the limit is 10^15 / 10^4 = 100 000 000 000, exclusive on both sides. An
        // amount of 12.34 is raw 123400 and goes as a double; a raw value at or beyond the limit
        // goes as text, so that no digit is lost to a double's precision.
        constexpr int64_t kExacto = 1'000'000'000'000'000;
        return c.raw() > -kExacto && c.raw() < kExacto ? QVariant(c.toDouble()) : QVariant(c.toString());
    };
    // Entries are found by the column's name, not by its expression: M.IdArmazemLinhaDoc is
    // matched as ArmazemOrigem. An "M." column added to colunasLinhas needs an entry here too,
    // otherwise working out the columns below throws. The second argument is the line's stored id,
    // which only the IdLinhaDoc entry uses.
    static const std::pair<const char*, Valor> daLinha[] = {
        {"IdProduto", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IdProduto)); }},
        {"QuantLinhaDoc", [](const Linha& l, qint32) { return QVariant(l.QuantLinhaDoc); }},
        {"LiquidoLinhaDoc", [](const Linha& l, qint32) { return dinheiro(l.LiquidoLinhaDoc); }},
        {"IliquidoLinhaDoc", [](const Linha& l, qint32) { return dinheiro(l.IliquidoLinhaDoc); }},
        {"Desc1LinhaDoc", [](const Linha& l, qint32) { return dinheiro(l.Desc1LinhaDoc); }},
        {"Desc2LinhaDoc", [](const Linha& l, qint32) { return dinheiro(l.Desc2LinhaDoc); }},
        {"LiquidoLinhaDocMd", [](const Linha& l, qint32) { return dinheiro(l.LiquidoLinhaDocMd); }},
        {"IliquidoLinhaDocMd", [](const Linha& l, qint32) { return dinheiro(l.IliquidoLinhaDocMd); }},
        {"PvpLinhaDoc", [](const Linha& l, qint32) { return dinheiro(l.PVPLinhadoc); }},
        {"PvpLinhaDocMd", [](const Linha& l, qint32) { return dinheiro(l.PvpLinhaDocMd); }},
        {"NumLinhaDoc", [](const Linha& l, qint32) { return QVariant(qlonglong(l.NumLinhaDoc)); }},
        {"IdLinhaDoc", [](const Linha&, qint32 id) { return QVariant(qlonglong(id)); }},
        {"RefProduto", [](const Linha& l, qint32) { return QVariant(db::valorTexto(l.RefProduto)); }},
        {"LinProcOrigem", [](const Linha& l, qint32) { return QVariant(qlonglong(l.LinProcOrigem)); }},
        {"IdDocOrigem", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IdDocOrigem)); }},
        {"IdLinOrigem", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IdLinOrigem)); }},
        {"QtProcOrigem", [](const Linha& l, qint32) { return QVariant(l.QtProcOrigem); }},
        {"DtLimiteEncLinhaDoc", [](const Linha& l, qint32) { return QVariant(db::valorData(l.DtLimiteEncLinhaDoc)); }},
        {"FoiResLinhaDoc", [](const Linha& l, qint32) { return QVariant(qlonglong(l.FoiResLinhaDoc)); }},
        {"NumElemLinhaDoc", [](const Linha& l, qint32) { return QVariant(l.NumElemLinhaDoc); }},
        {"DimXLinhaDoc", [](const Linha& l, qint32) { return QVariant(l.DimXLinhaDoc); }},
        {"DimYLinhaDoc", [](const Linha& l, qint32) { return QVariant(l.DimYLinhaDoc); }},
        {"DimZLinhaDoc", [](const Linha& l, qint32) { return QVariant(l.DimZLinhaDoc); }},
        {"DescElemLinhaDoc", [](const Linha& l, qint32) { return QVariant(db::valorTextoMax(l.DescElemLinhaDoc, 20)); }},
        {"AEspLinhaDoc", [](const Linha& l, qint32) { return QVariant(qlonglong(l.AEspLinhaDoc)); }},
        {"IvaIncLinhaDoc", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IvaIncLinhaDoc)); }},
        {"CustosAdicLinhaDoc", [](const Linha&, qint32) { return QVariant(qlonglong(0)); }},
        {"IdAssLinhaDoc", [](const Linha&, qint32) { return QVariant(qlonglong(0)); }},
        {"QtAssLinhaDoc", [](const Linha&, qint32) { return QVariant(0.0); }},
        {"IdLote", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IdLote)); }},
        {"ArmazemOrigem", [](const Linha& l, qint32) { return QVariant(qlonglong(l.IdArmazemLinhaDoc)); }}};
    // Both pointers are set by an EmMemoria in the caller, and this function must not run without
    // one. The id list may be empty when novo is true, because that path returns before ids is
    // indexed; in the final loop it must run parallel to the lines.
    const std::vector<Linha>& linhas = *linhasMemoria_;
    const std::vector<qint32>& ids = *idsMemoria_;
    // What each column is depends only on the columns asked: worked out once for them, not at
    // every sale (the names, which columns come from the line, which from the header).
    enum DoCabecalho : char { Nenhum, Entidade, Moeda, Cambio, Desconhecida };
    // The cache is recognised by the addresses of the column range, not by its contents. That
    // works because colunasLinhas hands out one static array; a range built afresh for each call
    // could reuse an address with other columns behind it. Being thread_local, it needs no lock.
    struct Forma {
        const Coluna* inicio = nullptr;
        const Coluna* fim = nullptr;
        QStringList nomes;
        std::vector<Valor> valores; // null: a column of the read below
        std::vector<DoCabecalho> cabecalho;
        std::vector<bool> produto;
    };
    static thread_local Forma forma;
    if (forma.inicio != inicio || forma.fim != fim) {
        // Worked out in a local value and moved into the cache at the end, so an exception halfway
        // leaves the earlier entry whole instead of a half-filled one marked as current.
        Forma f{inicio, fim, {}, {}, {}, {}};
        for (const Coluna* c = inicio; c != fim; ++c) {
            f.nomes << QLatin1String(c->nome);
            Valor v = nullptr;
            if (qstrncmp(c->expr, "M.", 2) == 0) {
                for (const auto& [nome, fv] : daLinha)
                    if (qstrcmp(nome, c->nome) == 0) v = fv;
                if (!v) throw db::DbError(-1, QStringLiteral("Coluna da linha sem valor: ") + f.nomes.constLast());
            }
            f.valores.push_back(v);
            DoCabecalho h = Nenhum;
            if (qstrncmp(c->expr, "D.", 2) == 0) {
                if (qstrcmp(c->nome, "IdEntidade") == 0) h = Entidade;
                else if (qstrcmp(c->nome, "IdMoedaDocumento") == 0) h = Moeda;
                else if (qstrcmp(c->nome, "CambioDocumento") == 0) h = Cambio;
                else h = Desconhecida;
            }
            // A "D." column with no in-memory counterpart is merely marked here. It is an error
            // only when the header really comes from memory, which is checked further down; when
            // the header is read from the database, such a column works like any other.
            f.cabecalho.push_back(h);
            f.produto.push_back(qstrncmp(c->expr, "P.", 2) == 0);
        }
        forma = std::move(f);
    }
    const QStringList& nomes = forma.nomes;
    const std::vector<Valor>& valores = forma.valores;
    // Lines not written yet: the header's columns from the header in memory, the rest from the
    // read made before the unit (LeAntesDaVenda).
    const bool antes = novo_ && !leitura;
    // An entry left invalid means "take this column from the read". When the header is read from
    // the database they all stay invalid, so the final loop needs no separate case for the two
    // sources.
    std::vector<QVariant> doCabecalho(valores.size());
    if (antes)
        for (size_t c = 0; c < valores.size(); ++c) switch (forma.cabecalho[c]) {
            case Nenhum: break;
            case Entidade: doCabecalho[c] = qlonglong(novo_->entidade); break;
            case Moeda: doCabecalho[c] = qlonglong(novo_->moeda); break;
            case Cambio: doCabecalho[c] = novo_->cambio; break;
            case Desconhecida: throw db::DbError(-1, QStringLiteral("Coluna do cabeçalho sem valor: ") + nomes[qsizetype(c)]);
            }
    // Filled up to a power of two with the last id: a few statement texts serve every sale.
    QVariantList produtos;
    // Distinct products in order of first appearance. Lines with no product (id zero or below) are
    // left out here and again in the final loop, since they move no stock.
    std::vector<qint64> vistos;
    for (const Linha& l : linhas)
        if (l.IdProduto > 0 && std::find(vistos.begin(), vistos.end(), qint64(l.IdProduto)) == vistos.end()) {
            vistos.push_back(qint64(l.IdProduto));
            produtos << qlonglong(l.IdProduto);
        }
    // With no product line there is nothing to ask the database. A caller building a statement
    // gets its instruction back untouched, and the posting gets an empty recordset with the right
    // column names, which it handles as a document without product lines.
    if (produtos.isEmpty()) return db::Recordset::deValores(nomes, {});
    // Three products take 8 places, the last id filling the other five; nine products take 16.
    // Repeating an id inside IN (...) adds no row, so the result is the same as with the bare
    // list.
    qsizetype lugares = 8;
    while (lugares < produtos.size()) lugares *= 2;
    while (produtos.size() < lugares) produtos << produtos.constLast();
    const auto& tab = Brel2004Rotinas::Tabelas();
    const db::cls2004MotorSQL& motor = adoST_->motor();
    // Made again only when the engine or the tables' names change, one text a size.
    struct Texto {
        int motor = -1;
        QStringList tabelas;
        QHash<qsizetype, QString> porLugares;
    };
    static thread_local Texto feito;
    const QStringList tabelas{tab.Documento, tab.TipoDocumento, tab.Produto, tab.Moeda};
    // A change of engine or of table names drops the texts of all sizes together. The columns are
    // not part of the key, so this cache relies on being used with the single list that
    // colunasLinhas gives.
    if (feito.motor != motor.SQLTypeEngine || feito.tabelas != tabelas) feito = {motor.SQLTypeEngine, tabelas, {}};
    QString& sql = feito.porLugares[lugares];
    if (sql.isEmpty()) {
        // The product's id goes first because LinhasPorProduto takes its key from the first
        // column. The columns without a value from the line follow in the order of the column
        // list, and the final loop counts positions on that same order.
        sql = QStringLiteral("SELECT ") + motor.ColunaFixa(QStringLiteral("P.IdProduto"), 3, QStringLiteral("ChaveProduto"));
        for (const Coluna* c = inicio; c != fim; ++c)
            if (!valores[size_t(c - inicio)]) sql += QStringLiteral(", ") + motor.ColunaFixa(QLatin1String(c->expr), c->tipo, QLatin1String(c->nome));
        // Starting from the header with LEFT JOINs gives one row for each product found, and still
        // one row, with a NULL key, when none is. An empty result therefore means that the header
        // itself is not there. The document's id must stay the last "?" of the text: the branch
        // below cuts that character off, and the values append the id at the end.
        sql += QStringLiteral(" FROM ") + tab.Documento + QStringLiteral(" AS D LEFT JOIN ") + tab.TipoDocumento
               + QStringLiteral(" AS T ON D.IdTipoDoc = T.IdTipoDoc LEFT JOIN ") + tab.Moeda
               + QStringLiteral(" AS BaseMoeda ON D.IdMoedaDocumento = BaseMoeda.IdMoeda LEFT JOIN ") + tab.Produto
               + QStringLiteral(" AS P ON P.IdProduto IN (") + QStringList(lugares, QStringLiteral("?")).join(QStringLiteral(", "))
               + QStringLiteral(") WHERE D.IdDocumento = ?");
    }
    if (novo) {
        // The list is kept without the document's id, which does not exist yet;
        // LeituraLinhasNovasDe adds it later. The instruction holds a pointer to
        // lidaComCabecalho_.linhas, so this object must still exist, and the field must not be
        // reset, until the statement has run.
        lidaComCabecalho_ = {produtos, {}};
        // A subquery: run once, its value still finds the header by its key.
        *leitura = {sql.chopped(1) + QStringLiteral("(SELECT ") + documento::novoCabecalho() + u')', produtos, &lidaComCabecalho_.linhas, true};
        return {};
    }
    // The values now follow the "?" marks: the padded products, then the document. For three
    // products that makes nine values.
    produtos << qlonglong(idDocumento);
    if (leitura) {
        *leitura = {sql, produtos, nullptr, true};
        return {};
    }
    // Read already, with the header's insert, for this very header and these products; or
    // before the unit, for the header not written yet.
    LidaComCabecalho lida = std::exchange(lidaComCabecalho_, {});
    // The exchange has emptied the field, so rows read along with a header serve one posting at
    // most. They are used only if their values equal this posting's, meaning the same padded
    // products in the same order and the same document id; any difference leads to a read of its
    // own.
    db::Recordset proprio;
    if (!antes) proprio = lida.valores == produtos ? std::move(lida.linhas) : adoST_->OpenRecordsetFixa(sql, produtos);
    // The rows read before the unit are read where they are kept, not copied.
    const db::Recordset& lido = antes ? lidaAntes_.linhas : proprio;
    // A failed read is handed back as it is, so that actualizarStockDoc can test ok() and report
    // the database's own error instead of a document without lines.
    if (!lido.ok() || lido.Eof()) return lido; // no header: no lines to post
    const LinhasPorProduto porProduto(lido);
    std::vector<std::vector<QVariant>> linhasLidas;
    linhasLidas.reserve(linhas.size());
    for (size_t k = 0; k < linhas.size(); ++k) {
        const Linha& l = linhas[k];
        if (l.IdProduto <= 0) continue;
        // A product that is not there reads as the outer join reads it: nothing.
        const int i = porProduto.linha(qint32(l.IdProduto));
        // For a missing product row 0 serves for the type's, currency's and settings' columns,
        // which are equal in all the rows of this read. Its product columns belong to another
        // product and must not be used, which is why the loop below puts an empty value for them.
        const std::vector<QVariant>& daLeitura = *lido.LinhaDados(i < 0 ? 0 : i);
        std::vector<QVariant> r;
        r.reserve(valores.size());
        // Position in the row read, starting at 1 to step over the product key. It moves on for
        // the columns that came from the read, even when a missing product makes the value empty,
        // and stays put for values from memory. ControlaStock is at position 2 when the header was
        // read too (key, IdEntidade, ControlaStock) and at position 1 in the rows of
        // LeituraAntesDaVenda, which have no header columns.
        size_t lida = 1;
        for (size_t c = 0; c < valores.size(); ++c) {
            if (valores[c]) {
                // k counts all the lines, those without a product included, so ids[k] stays paired
                // with linhas[k] although the skipped lines leave no row.
                r.push_back(valores[c](l, ids[k]));
                continue;
            }
            if (doCabecalho[c].isValid()) {
                r.push_back(doCabecalho[c]);
                continue;
            }
            r.push_back(forma.produto[c] && i < 0 ? QVariant() : lida < daLeitura.size() ? daLeitura[lida] : QVariant());
            ++lida;
        }
        linhasLidas.push_back(std::move(r));
    }
    return db::Recordset::deValores(nomes, std::move(linhasLidas));
}

// The one list of columns behind the stored lines' read, the lines from memory and the read before
// the sale. Its order settles the positions in all three, and actualizarStockDoc finds the columns
// by name on its first document. A new column goes here with the prefix that says where its value
// comes from. The pointers returned are to static storage and mark the end one past the last
// column.
std::pair<const clsMoveStock::Coluna*, const clsMoveStock::Coluna*> clsMoveStock::colunasLinhas()
{
    // Each column of a fixed type (the statement stays prepared on PostgreSQL, planned
    // once: its joins cost more to plan than to run), read as it was before.
    static const Coluna colunas[] = {
        {"D.IdEntidade", 3, "IdEntidade"}, {"M.IdProduto", 3, "IdProduto"}, {"M.QuantLinhaDoc", 7, "QuantLinhaDoc"},
        {"M.LiquidoLinhaDoc", 1, "LiquidoLinhaDoc"}, {"M.IliquidoLinhaDoc", 1, "IliquidoLinhaDoc"}, {"M.Desc1LinhaDoc", 1, "Desc1LinhaDoc"},
        {"M.Desc2LinhaDoc", 1, "Desc2LinhaDoc"}, {"M.LiquidoLinhaDocMd", 1, "LiquidoLinhaDocMd"},
        {"M.IliquidoLinhaDocMd", 1, "IliquidoLinhaDocMd"}, {"M.PvpLinhaDoc", 1, "PvpLinhaDoc"}, {"M.PvpLinhaDocMd", 1, "PvpLinhaDocMd"},
        {"M.NumLinhaDoc", 4, "NumLinhaDoc"}, {"M.IdLinhaDoc", 3, "IdLinhaDoc"}, {"M.RefProduto", 2, "RefProduto"},
        {"M.LinProcOrigem", 4, "LinProcOrigem"}, {"M.IdDocOrigem", 3, "IdDocOrigem"}, {"M.IdLinOrigem", 3, "IdLinOrigem"},
        {"M.QtProcOrigem", 7, "QtProcOrigem"}, {"M.DtLimiteEncLinhaDoc", 2, "DtLimiteEncLinhaDoc"},
        {"M.FoiResLinhaDoc", 4, "FoiResLinhaDoc"}, {"M.NumElemLinhaDoc", 7, "NumElemLinhaDoc"}, {"M.DimXLinhaDoc", 7, "DimXLinhaDoc"},
        {"M.DimYLinhaDoc", 7, "DimYLinhaDoc"}, {"M.DimZLinhaDoc", 7, "DimZLinhaDoc"}, {"M.DescElemLinhaDoc", 2, "DescElemLinhaDoc"},
        {"M.AEspLinhaDoc", 4, "AEspLinhaDoc"}, {"M.IvaIncLinhaDoc", 4, "IvaIncLinhaDoc"},
        {"M.CustosAdicLinhaDoc", 1, "CustosAdicLinhaDoc"}, {"M.IdAssLinhaDoc", 3, "IdAssLinhaDoc"}, {"M.QtAssLinhaDoc", 7, "QtAssLinhaDoc"},
        {"M.IdLote", 3, "IdLote"}, {"M.IdArmazemLinhaDoc", 3, "ArmazemOrigem"}, {"P.ControlaStock", 4, "ControlaStock"},
        {"P.StockNegativo", 4, "StockNegativo"}, {"P.CtrPVPMinProduto", 4, "CtrPVPMinProduto"},
        {"P.CtrMargMinProduto", 4, "CtrMargMinProduto"}, {"P.MargMinProduto", 1, "MargMinProduto"},
        {"P.CtrStockProduto", 4, "CtrStockProduto"}, {"P.PMCProduto", 1, "PMCProduto"}, {"P.CompostoProduto", 4, "CompostoProduto"},
        {"P.QtBaseCompostoProduto", 1, "QtBaseCompostoProduto"}, {"D.IdMoedaDocumento", 3, "IdMoedaDocumento"},
        {"D.CambioDocumento", 7, "CambioDocumento"}, {"BaseMoeda.CodMoeda", 2, "CodMoeda"}, {"T.Extra3Doc", 2, "Extra3Doc"},
        {"T.OpcoesTipoDoc", 2, "OpcoesTipoDoc"},
        // The cost-lock date (a company setting) comes with the lines: NULL when the
        // settings row is missing.
        {"(SELECT COALESCE(Controlodata, '') FROM ConfigBase WHERE IdConf = 1)", 2, "PmcControlo"}};
    return {std::begin(colunas), std::end(colunas)};
}

// The lines just written stand for the stored ones while it lives.
struct clsMoveStock::EmMemoria {
    // While linhasMemoria_ is set, actualizarStockDoc takes its lines from linhasEscritas instead
    // of the table. The two vectors are pointed to, not copied, so they must outlive this object.
    // The destructor sets the pointers to null rather than to their former values, so two of these
    // must not be nested on one clsMoveStock.
    clsMoveStock& m;
    EmMemoria(clsMoveStock& ms, const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids) : m(ms)
    {
        m.linhasMemoria_ = &linhas;
        m.idsMemoria_ = &ids;
    }
    ~EmMemoria()
    {
        m.linhasMemoria_ = nullptr;
        m.idsMemoria_ = nullptr;
    }
    // A copy would clear the pointers when it was destroyed, while the first object still counted
    // on them.
    EmMemoria(const EmMemoria&) = delete;
    EmMemoria& operator=(const EmMemoria&) = delete;
};

// Gives the statement the posting will run for these lines, without running it. It comes from the
// same code as the posting's own read, so text and values agree. The instruction comes back empty
// when there is no connection, when ids and lines differ in number or when no line has a product.
db::Connection::Instrucao clsMoveStock::LeituraLinhasEscritas(qint32 idDocumento, const std::vector<documento::Linha>& linhas,
                                                              const std::vector<qint32>& ids)
{
    db::Connection::Instrucao leitura;
    if (ids.size() != linhas.size() || !adoST_) return leitura;
    const EmMemoria larga(*this, linhas, ids);
    const auto [inicio, fim] = colunasLinhas();
    linhasEscritas(idDocumento, inicio, fim, &leitura);
    return leitura;
}

db::Connection::Instrucao clsMoveStock::LeituraLinhasNovas(const std::vector<documento::Linha>& linhas)
{
    db::Connection::Instrucao leitura;
    // Cleared before anything else, so that rows or values kept from an earlier sale cannot match
    // this one, even if this call returns early.
    lidaComCabecalho_ = {};
    if (!adoST_) return leitura;
    const std::vector<qint32> semIds;
    const EmMemoria larga(*this, linhas, semIds);
    const auto [inicio, fim] = colunasLinhas();
    // The 0 stands in place of an id and goes unused: with novo set the statement finds the header
    // by the subquery. The order is this call, the running of its statement, LeituraLinhasNovasDe
    // with the new id, and then the posting, which picks the rows up.
    linhasEscritas(0, inicio, fim, &leitura, true);
    return leitura;
}

void clsMoveStock::LeituraLinhasNovasDe(qint32 idDocumento)
{
    // Completes the values to the form linhasEscritas compares: padded products, then the id. When
    // no line had a product the list is empty and stays so. Calling it twice for one sale would
    // add the id twice; the lists would then differ and the posting would make its own read.
    if (!lidaComCabecalho_.valores.isEmpty()) lidaComCabecalho_.valores << qlonglong(idDocumento);
}

db::Connection::Instrucao clsMoveStock::LeituraAntesDaVenda(const db::Connection& cn, const QString& conta, qint32 tipoDoc, qint32 moeda)
{
    const auto& tab = Brel2004Rotinas::Tabelas();
    const db::cls2004MotorSQL& motor = cn.motor();
    struct Texto {
        int motor = -1;
        QStringList tabelas;
        QString sql;
    };
    static thread_local Texto feito;
    const QStringList tabelas{tab.TipoDocumento, tab.Produto, tab.Moeda};
    // The text depends on the engine and three table names, while account, type and currency are
    // bound values. One text per thread therefore serves all sales until one of those names or the
    // engine changes.
    if (feito.motor != motor.SQLTypeEngine || feito.tabelas != tabelas) {
        // The posting's read's columns that are neither the line's nor the header's, in its
        // order: the rows stand for its rows (linhasEscritas). The products by the account's
        // lines, as the account's read finds them (by reference).
        QString sql = QStringLiteral("SELECT ") + motor.ColunaFixa(QStringLiteral("P.IdProduto"), 3, QStringLiteral("ChaveProduto"));
        const auto [inicio, fim] = colunasLinhas();
        for (const Coluna* c = inicio; c != fim; ++c)
            if (qstrncmp(c->expr, "M.", 2) != 0 && qstrncmp(c->expr, "D.", 2) != 0)
                sql += QStringLiteral(", ") + motor.ColunaFixa(QLatin1String(c->expr), c->tipo, QLatin1String(c->nome));
        // The document type leads the joins, so a known type gives at least one row even if no
        // product of the account is found. An account line whose reference matches no product adds
        // no row, and LancaComLeituraAntes turns the sale down if one of its products is missing.
        sql += QStringLiteral(" FROM ") + tab.TipoDocumento + QStringLiteral(" AS T LEFT JOIN ") + tab.Moeda
               + QStringLiteral(" AS BaseMoeda ON BaseMoeda.IdMoeda = ? LEFT JOIN ") + tab.Produto
               + QStringLiteral(" AS P ON P.RefProduto IN (SELECT RefArtLinPM FROM MesaPedidoLinha WHERE CodMesa = ?) WHERE T.IdTipoDoc = ?");
        feito = {motor.SQLTypeEngine, tabelas, sql};
    }
    // The values follow the "?" marks as they stand in the text, not the order of the parameters:
    // the currency in its join, the account in the subquery, the type in the WHERE.
    return {feito.sql, {qlonglong(moeda), conta, qlonglong(tipoDoc)}, nullptr, true};
}

bool clsMoveStock::LeAntesDaVenda(const QString& conta, qint32 tipoDoc, qint32 moeda)
{
    // Cleared first, so that each way out with false, and the exception too, leaves no rows of an
    // earlier sale behind for LancaComLeituraAntes to accept.
    lidaAntes_ = {};
    if (!adoST_) return false;
    const db::Connection::Instrucao i = LeituraAntesDaVenda(*adoST_, conta, tipoDoc, moeda);
    // Only where it was sent ahead: by itself it would cost the round trip it saves.
    if (!adoST_->antecipada(i.sql, i.params)) return false;
    db::Recordset rs = adoST_->OpenRecordsetFixa(i.sql, i.params);
    if (!rs.ok()) throw db::DbError(adoST_->lastErrorNumber(), rs.error().isEmpty() ? adoST_->lastError() : rs.error(), i.sql);
    if (rs.Eof()) return false;
    // Type and currency are kept beside the rows because the rows depend on them;
    // LancaComLeituraAntes compares both with the header about to be written.
    lidaAntes_ = {tipoDoc, moeda, std::move(rs)};
    return true;
}

// Tells whether this sale can be posted from the rows LeAntesDaVenda kept, before its lines are
// written. It changes nothing but the current row, which it puts back. A false answer covers any
// line that would need more than those rows hold: another type or currency, a product not read, a
// lot, an origin, elements, components or a stock guard.
bool clsMoveStock::LancaComLeituraAntes(const std::vector<documento::Linha>& linhas, const CabecalhoNovo& c, bool semControlo) const
{
    if (lidaAntes_.tipoDoc != c.tipoDoc || lidaAntes_.moeda != c.moeda || !lidaAntes_.linhas.ok() || linhas.empty()) return false;
    // Read where they are kept (its current row put back on return), not copied.
    db::Recordset& rs = lidaAntes_.linhas;
    // Puts the current row back to the first on each return below, including those in the middle
    // of the loop that has moved it.
    struct Primeira {
        db::Recordset& rs;
        ~Primeira() { rs.Move(0); }
    } primeira{rs};
    const LinhasPorProduto porProduto(rs);
    // The read's columns are fixed (LeituraAntesDaVenda): their positions found once.
    static const int controla = coluna(rs, QStringLiteral("ControlaStock")), negativo = coluna(rs, QStringLiteral("StockNegativo")),
                     composto = coluna(rs, QStringLiteral("CompostoProduto")), pmc = coluna(rs, QStringLiteral("PmcControlo"));
    rs.Move(0);
    if (rs.Value(pmc).isNull()) return false; // the posting refuses it, and says why
    // A product on two lines writes its row at the second (its statements in line order).
    std::vector<qint32> produtos;
    produtos.reserve(linhas.size());
    for (const documento::Linha& l : linhas)
        if (l.IdProduto > 0) produtos.push_back(qint32(l.IdProduto));
    // Sorting brings equal products together, so comparing neighbours finds a repeat: 5, 9, 5
    // becomes 5, 5, 9 and the answer is false.
    std::sort(produtos.begin(), produtos.end());
    if (std::adjacent_find(produtos.begin(), produtos.end()) != produtos.end()) return false;
    for (const documento::Linha& l : linhas) {
        if (l.IdProduto <= 0) continue;
        const int i = porProduto.linha(qint32(l.IdProduto));
        if (i < 0 || l.IdLote != 0 || l.IdLinOrigem != 0 || l.IdDocOrigem != 0 || l.LinProcOrigem != 0 || l.NumElemLinhaDoc > 0) return false;
        rs.Move(i);
        // A product under a stock guard reads what is reserved and writes its row as it posts;
        // a component reads its parts.
        if (F(rs, composto)) return false;
        // The guard counts for a product whose stock is controlled and may not go negative. With
        // semControlo it does not matter, since the posting then switches stock control off for
        // all the lines.
        if (!semControlo && F(rs, controla) && !F(rs, negativo)) return false;
    }
    return true;
}

void clsMoveStock::NomeiaLinhasNovas(const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids)
{
    if (ids.size() != linhas.size()) return;
    UltimoPorChave porNumero;
    porNumero.reserva(linhas.size());
    for (size_t k = 0; k < linhas.size(); ++k) porNumero.poe(qint32(linhas[k].NumLinhaDoc), ids[k]);
    porNumero.ordena();
    for (ProdutoAdiado& a : produtosAdiados_) a.idLinha = porNumero.valor(a.idLinha, a.idLinha);
    for (LinhaErro& e : linhasErro_) e.idLinha = porNumero.valor(e.idLinha, e.idLinha);
}

bool clsMoveStock::actualizarStockLinhas(qint32 idDocumento, const std::vector<documento::Linha>& linhas, const std::vector<qint32>& ids,
                                         const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                                         qint32& fase, short& barra, bool& registaProc)
{
    // ids[k] must belong to linhas[k]. With lists of different lengths the pairing is lost and
    // movements could be tied to the wrong line, so the posting is refused before anything is
    // done.
    if (ids.size() != linhas.size()) {
        recusa(QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + QStringLiteral("Linhas sem identificação."));
        return false;
    }
    const EmMemoria larga(*this, linhas, ids);
    // False asks for all the lines and makes a document without product lines a refusal rather
    // than a success.
    bool soNaoLancados = false;
    return actualizarStockDoc(idDocumento, tipo, docProcessados, tipoEntidade, data, fase, barra, registaProc, soNaoLancados);
}

// --- progress display ---------------------------------------------------------------------------
// The control is reached only through its Min, Max, Value and Visible properties; one it does
// not take is skipped.

bool clsMoveStock::IniciarBarra(qint32& n)
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Min", 0);
    ObjBarra->setProperty("Value", 0);
    ObjBarra->setProperty("Max", n);
    ObjBarra->setProperty("Visible", true);
    return true;
}

bool clsMoveStock::MaximoBarra(qint32 n)
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Max", n);
    return true;
}

bool clsMoveStock::AvancarBarra(short& passo)
{
    if (!ObjBarra) return false;
    const QVariant v = ObjBarra->property("Value");
    // An invalid value means the control has no such property, and nothing is set. The step may be
    // negative, as actualizarStockDoc can pass one before its loop.
    if (v.isValid()) ObjBarra->setProperty("Value", v.toLongLong() + passo);
    return true;
}

bool clsMoveStock::EsconderBarra()
{
    if (!ObjBarra) return false;
    ObjBarra->setProperty("Visible", false);
    return true;
}

// --- the document ---------------------------------------------------------------------------------

bool clsMoveStock::actualizarStockDoc(qint32 idDocumento, const Cls2004Numeracao& tipo, clsProcessa& docProcessados,
                                      short tipoEntidade, const QDate& data, qint32& fase, short& barra, bool& registaProc,
                                      bool& soNaoLancados)
{
    // Posts all the product lines of one document: reads them, loads each into the object's
    // fields, calls actualizaStock, then writes what was put off. The lists are cleared here as
    // well as at the end, because with ProdutosNoFim the earlier posting leaves its product rows
    // waiting. Rows still wanted must be written through GravarProdutosPendentes before the next
    // posting starts.
    Simular = false;
    LimparLinhasErro();
    produtosAdiados_.clear();
    valoresProdutos_.clear();
    setAdiado_.clear();
    tiposAdiados_.clear();
    linhaCustoAdiado_ = -1;
    try {
        const auto& tab = Brel2004Rotinas::Tabelas();
        if (!adoST_) throw db::DbError(3709, QStringLiteral("The connection cannot be used to perform this operation."));
        // The lines come unsorted and are taken in line order here: a sort of the wide rows
        // cost the engine more than the rest of the read.
        using Coluna = clsMoveStock::Coluna;
        const auto [colunasInicio, colunasFim] = colunasLinhas();
        // What a line made from another line reads of it, its document and its type: read
        // apart, only for a document that has such lines (three joins more made the planner's
        // work on the lines' read three times what it is without them).
        static const Coluna colunasOrigem[] = {
            {"M.IdLinhaDoc", 3, "IdLinhaDoc"},
            {"(10 * BT.TipoMovDoc + BT.TipoStockDoc)", 3, "OpStockProc"},
            {"(BT.DestTipoDoc * BT.MovStockDoc * BT.TipoMovDoc * ABS(BT.TipoStockDoc - 1) * ABS(BT.ActValorDoc - 1) * BT.ActQuantDoc)", 3,
             "OpStockProcSoQt"},
            {"LinP.IdArmazemLinhaDoc", 3, "ArmazemProc"}, {"ABS(LinP.FoiResLinhaDoc)", 4, "FoiReservada"},
            {"LinP.DtLimiteEncLinhaDoc", 2, "DataEntrega"}, {"DocP.TipoOriDocumento", 4, "TipoOrigem"}};
        const db::cls2004MotorSQL& motor = adoST_->motor();
        // The texts depend only on the engine, the tables' names and the choice of lines: made
        // again only when one of them changes, not at every save.
        struct Texto {
            int motor = -1;
            bool soNaoLancados = false;
            QStringList tabelas;
            QString sql, origem;
        };
        static thread_local Texto feito;
        const QStringList tabelas{tab.Documento, tab.LinhaDocumento, tab.TipoDocumento, tab.Produto, tab.Moeda};
        if (feito.motor != motor.SQLTypeEngine || feito.soNaoLancados != soNaoLancados || feito.tabelas != tabelas) {
            const auto lista = [&](const Coluna* c, const Coluna* fim) {
                QString s = QStringLiteral("SELECT ");
                for (const Coluna* i = c; i != fim; ++i) {
                    if (i != c) s += QStringLiteral(", ");
                    s += motor.ColunaFixa(QLatin1String(i->expr), i->tipo, QLatin1String(i->nome));
                }
                return s;
            };
            // The same condition goes into both texts, so the origin's read covers the same choice
            // of lines as the main one.
            const QString quais = QStringLiteral(" AND M.IdProduto > 0") + (soNaoLancados ? QStringLiteral(" AND M.JaMovStockLinhaDoc = 0") : QString());
            const QString sql = lista(colunasInicio, colunasFim) + QStringLiteral(" FROM ")
                + tab.Documento + QStringLiteral(" AS D LEFT JOIN ") + tab.LinhaDocumento
                + QStringLiteral(" AS M ON D.IdDocumento = M.IdDocumento LEFT JOIN ") + tab.TipoDocumento
                + QStringLiteral(" AS T ON D.IdTipoDoc = T.IdTipoDoc LEFT JOIN ") + tab.Produto
                + QStringLiteral(" AS P ON M.IdProduto = P.IdProduto LEFT JOIN ") + tab.Moeda
                + QStringLiteral(" AS BaseMoeda ON D.IdMoedaDocumento = BaseMoeda.IdMoeda WHERE D.IdDocumento = ?") + quais;
            // The origin's document and the origin's line are joined separately by their own ids,
            // so a line that names just one of them still gets a row, with NULL in the columns of
            // the other.
            const QString origem = lista(std::begin(colunasOrigem), std::end(colunasOrigem)) + QStringLiteral(" FROM ")
                + tab.LinhaDocumento + QStringLiteral(" AS M LEFT JOIN ") + tab.Documento
                + QStringLiteral(" AS DocP ON M.IdDocOrigem = DocP.IdDocumento LEFT JOIN ") + tab.LinhaDocumento
                + QStringLiteral(" AS LinP ON M.IdLinOrigem = LinP.IdLinhaDoc LEFT JOIN ") + tab.TipoDocumento
                + QStringLiteral(" AS BT ON DocP.IdTipoDoc = BT.IdTipoDoc WHERE M.IdDocumento = ?") + quais
                + QStringLiteral(" AND (M.IdDocOrigem <> 0 OR M.IdLinOrigem <> 0)");
            feito = {motor.SQLTypeEngine, soNaoLancados, tabelas, sql, origem};
        }
        const QString& sql = feito.sql;
        // Bound: the same statement for every document, prepared once by the connection.
        db::Recordset rs = linhasMemoria_ ? linhasEscritas(idDocumento, colunasInicio, colunasFim)
                                          : adoST_->OpenRecordsetFixa(sql, {qlonglong(idDocumento)});
        // Tested before Eof, so that a failed read is reported with the database's error and not
        // taken for a document without lines.
        if (!rs.ok()) throw db::DbError(adoST_->lastErrorNumber(), rs.error().isEmpty() ? adoST_->lastError() : rs.error(), sql);
        bool resultado = true;
        if (rs.Eof()) {
            AvancarBarra(barra);
            // When only lines not yet posted were asked for, finding none means the work is
            // already done, which is a success. Otherwise an empty read is a refusal.
            resultado = soNaoLancados;
            // A refusal says why, not what an earlier posting left behind.
            if (!resultado) recusa(QStringLiteral("Documento sem linhas de produtos para movimentar stock..."));
        } else {
            // The loop adds 1 for each line, so what is added here is the rest of the document's
            // share. With barra = 10 and 4 lines, 6 goes now and 4 in the loop; with barra = 0 and
            // 3 lines, -3 goes now and the loop brings the bar back to where it was.
            short resto = short(barra - rs.RecordCount());
            AvancarBarra(resto);
            // From here on the object's fields are the input of the posting steps: those of the
            // document are set once, before the loop, and those of the line are set again for each
            // line. A field added to the posting has to be set in one of the two places, or a line
            // would run with the value left by the one before it.
            ActExi = tipo.ActExi();
            ActQt = tipo.ActQuantidade();
            ActValor = tipo.ActValor();
            setOperacao(tipo.OperacaoStock());
            DATA = platform::DataIso(data);
            DocActual = idDocumento;
            setTipoEntidade(tipoEntidade);
            if (tipoEntidade == 4) FaseControlo = fase;
            setRequisicao(tipo.Requisicao());
            PrepararProcessamento();
            DocProcessados = &docProcessados;
            int falhadas = 0;
            // The statement's columns are fixed: their positions are found on the first document
            // and kept, and each line reads them by position.
            struct Colunas {
                int IdEntidade, IdProduto, QuantLinhaDoc, LiquidoLinhaDoc, PvpLinhaDoc, AEspLinhaDoc, ArmazemOrigem, IdLote,
                    QtAssLinhaDoc, CustosAdicLinhaDoc, IdAssLinhaDoc, NumLinhaDoc, IdLinhaDoc, RefProduto, IliquidoLinhaDoc,
                    LiquidoLinhaDocMd, IliquidoLinhaDocMd, IvaIncLinhaDoc, Desc1LinhaDoc, Desc2LinhaDoc, PvpLinhaDocMd,
                    IdMoedaDocumento, CambioDocumento, CodMoeda, LinProcOrigem, IdDocOrigem, IdLinOrigem, QtProcOrigem,
                    PMCProduto, CtrMargMinProduto, CtrPVPMinProduto, CtrStockProduto, MargMinProduto, ControlaStock, StockNegativo,
                    OpcoesTipoDoc, NumElemLinhaDoc, DimXLinhaDoc, DimYLinhaDoc, DimZLinhaDoc, DescElemLinhaDoc, FoiResLinhaDoc,
                    DtLimiteEncLinhaDoc, CompostoProduto, Extra3Doc, QtBaseCompostoProduto, PmcControlo;
            };
            // The values go into the struct by position, and all its members are plain ints, so
            // the order here must be exactly that of the declaration: two names swapped would
            // compile and read the wrong columns. Keeping the positions is valid because the
            // stored lines' read and linhasEscritas both give the columns in the order of
            // colunasLinhas.
            static const Colunas c{coluna(rs, QStringLiteral("IdEntidade")), coluna(rs, QStringLiteral("IdProduto")),
                                   coluna(rs, QStringLiteral("QuantLinhaDoc")), coluna(rs, QStringLiteral("LiquidoLinhaDoc")),
                                   coluna(rs, QStringLiteral("PvpLinhaDoc")), coluna(rs, QStringLiteral("AEspLinhaDoc")),
                                   coluna(rs, QStringLiteral("ArmazemOrigem")), coluna(rs, QStringLiteral("IdLote")),
                                   coluna(rs, QStringLiteral("QtAssLinhaDoc")), coluna(rs, QStringLiteral("CustosAdicLinhaDoc")),
                                   coluna(rs, QStringLiteral("IdAssLinhaDoc")), coluna(rs, QStringLiteral("NumLinhaDoc")),
                                   coluna(rs, QStringLiteral("IdLinhaDoc")), coluna(rs, QStringLiteral("RefProduto")),
                                   coluna(rs, QStringLiteral("IliquidoLinhaDoc")), coluna(rs, QStringLiteral("LiquidoLinhaDocMd")),
                                   coluna(rs, QStringLiteral("IliquidoLinhaDocMd")), coluna(rs, QStringLiteral("IvaIncLinhaDoc")),
                                   coluna(rs, QStringLiteral("Desc1LinhaDoc")), coluna(rs, QStringLiteral("Desc2LinhaDoc")),
                                   coluna(rs, QStringLiteral("PvpLinhaDocMd")), coluna(rs, QStringLiteral("IdMoedaDocumento")),
                                   coluna(rs, QStringLiteral("CambioDocumento")), coluna(rs, QStringLiteral("CodMoeda")),
                                   coluna(rs, QStringLiteral("LinProcOrigem")), coluna(rs, QStringLiteral("IdDocOrigem")),
                                   coluna(rs, QStringLiteral("IdLinOrigem")), coluna(rs, QStringLiteral("QtProcOrigem")),
                                   coluna(rs, QStringLiteral("PMCProduto")), coluna(rs, QStringLiteral("CtrMargMinProduto")),
                                   coluna(rs, QStringLiteral("CtrPVPMinProduto")), coluna(rs, QStringLiteral("CtrStockProduto")),
                                   coluna(rs, QStringLiteral("MargMinProduto")), coluna(rs, QStringLiteral("ControlaStock")),
                                   coluna(rs, QStringLiteral("StockNegativo")), coluna(rs, QStringLiteral("OpcoesTipoDoc")),
                                   coluna(rs, QStringLiteral("NumElemLinhaDoc")), coluna(rs, QStringLiteral("DimXLinhaDoc")),
                                   coluna(rs, QStringLiteral("DimYLinhaDoc")), coluna(rs, QStringLiteral("DimZLinhaDoc")),
                                   coluna(rs, QStringLiteral("DescElemLinhaDoc")), coluna(rs, QStringLiteral("FoiResLinhaDoc")),
                                   coluna(rs, QStringLiteral("DtLimiteEncLinhaDoc")), coluna(rs, QStringLiteral("CompostoProduto")),
                                   coluna(rs, QStringLiteral("Extra3Doc")), coluna(rs, QStringLiteral("QtBaseCompostoProduto")),
                                   coluna(rs, QStringLiteral("PmcControlo"))};
            // The cost-lock date, once for the whole document.
            {
                // The query turns an empty setting into '', so NULL here means that the settings
                // row itself is missing. An empty date is accepted. This return comes before the
                // flags below are set, so there is nothing to undo.
                const QVariant pmc = rs.Value(c.PmcControlo);
                if (pmc.isNull()) {
                    recusa(QStringLiteral("Falha ao obter Data de Bloqueio de PMC..."));
                    return false;
                }
                config::configBase().PmcData = db::Recordset::textOf(pmc).trimmed();
            }
            // Declared before the flags are raised, so its destructor lowers them on each way out,
            // exceptions included. The costs, the date and the put-off values belong to one
            // document; left in place they would be taken for the next one's.
            struct Fim {
                clsMoveStock& m;
                ~Fim()
                {
                    m.pmcDataLida_ = m.adiaMovimentos_ = false;
                    m.hojeDoc_.clear();
                    m.produtoSemAlerta_ = 0;
                    m.movimentosAdiados_ = 0;
                    m.valoresAdiados_.clear();
                    m.custosLidos_.clear();
                    m.custosDoDocumento_ = false;
                    if (m.ProdutosNoFim) return; // they wait for GravarProdutosPendentes
                    m.produtosAdiados_.clear();
                    m.valoresProdutos_.clear();
                    m.setAdiado_.clear();
                    m.tiposAdiados_.clear();
                    m.linhaCustoAdiado_ = -1;
                }
            } fim{*this};
            pmcDataLida_ = adiaMovimentos_ = true;
            hojeDoc_ = DV2004RotinasBase::SQLData(platform::Hoje());
            // Line order (NumLinhaDoc, never NULL), equal numbers as read.
            std::vector<int> ordem(size_t(rs.RecordCount()));
            // Row positions are sorted instead of the rows. Line numbers 3, 1, 2 give the
            // positions 1, 2, 0. The sort is stable, so lines with equal numbers stay in the order
            // they were read. The same pass finds out whether any line has an origin, which
            // decides on the second read.
            std::vector<double> numeros(ordem.size());
            bool comOrigem = false;
            for (int i = 0; i < rs.RecordCount(); ++i) {
                rs.Move(i);
                ordem[size_t(i)] = i;
                numeros[size_t(i)] = N(rs, c.NumLinhaDoc);
                comOrigem = comOrigem || N(rs, c.IdDocOrigem) != 0 || N(rs, c.IdLinOrigem) != 0;
            }
            std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return numeros[size_t(a)] < numeros[size_t(b)]; });
            // The lines' average costs as read here: what each line costs, its counter too.
            custosLidos_.clear();
            custosDoDocumento_ = true;
            // The origin's values by line; a line without an origin reads what its joins to
            // nothing read (0, no text).
            struct Origem {
                qint32 armazem = 0;
                short tipo = 0, opStock = 0, soQt = 0;
                bool reservada = false;
                QString entrega;
            };
            QHash<qint32, Origem> origens;
            if (comOrigem) {
                // This read goes to the stored lines even when the main ones came from memory, so
                // lines with an origin must be in the table by now. LancaComLeituraAntes answers
                // false for such lines for that reason among others.
                db::Recordset ro = adoST_->OpenRecordsetFixa(feito.origem, {qlonglong(idDocumento)});
                if (!ro.ok()) throw db::DbError(adoST_->lastErrorNumber(), ro.error().isEmpty() ? adoST_->lastError() : ro.error(), feito.origem);
                // OpStockProc joins two of the type's values in one number: TipoMovDoc 1 and
                // TipoStockDoc 2 give 10 * 1 + 2 = 12. OpStockProcSoQt is a product used as a yes
                // or no: it is nonzero when DestTipoDoc, MovStockDoc, TipoMovDoc and ActQuantDoc
                // are all nonzero and neither TipoStockDoc nor ActValorDoc is 1.
                static const int idLinha = coluna(ro, QStringLiteral("IdLinhaDoc")), opStock = coluna(ro, QStringLiteral("OpStockProc")),
                                 soQt = coluna(ro, QStringLiteral("OpStockProcSoQt")), armazem = coluna(ro, QStringLiteral("ArmazemProc")),
                                 reservada = coluna(ro, QStringLiteral("FoiReservada")), entrega = coluna(ro, QStringLiteral("DataEntrega")),
                                 tipoOrigem = coluna(ro, QStringLiteral("TipoOrigem"));
                for (; !ro.Eof(); ro.MoveNext())
                    origens.insert(W(ro, idLinha), Origem{W(ro, armazem), short(W(ro, tipoOrigem)), short(W(ro, opStock)),
                                                          short(F(ro, soQt) ? 1 : 0), F(ro, reservada), Tt(ro, entrega)});
            }
            // The type's options, read again only when a line's text differs from the last one's.
            QString opcoes, extra3;
            bool creditoArmOFF = false, semComposto = false;
            for (size_t k = 0; k < ordem.size(); ++k) {
                rs.Move(ordem[k]);
                Entidade = W(rs, c.IdEntidade);
                const qint32 produto = W(rs, c.IdProduto);
                const double quant = Md(rs, c.QuantLinhaDoc);
                const double liquido = Md(rs, c.LiquidoLinhaDoc);
                const double pvp = Md(rs, c.PvpLinhaDoc);
                if (produto > 0) {
                    // The line's switches: units digit 1 lifts the margin and price floors, a
                    // tens digit lifts the purchase condition.
                    const qint64 esp = qint64(N(rs, c.AEspLinhaDoc));
                    // The sign is dropped in unsigned arithmetic, where even the lowest 64-bit
                    // value has its magnitude. A value of 21 or -21 gives u = 1 and t = 2, lifting
                    // the floors and the purchase condition; 30 gives u = 0 and t = 3, lifting the
                    // purchase condition alone. For the units just the digit 1 counts, for the
                    // tens any digit but 0.
                    const quint64 digitos = esp < 0 ? 0 - quint64(esp) : quint64(esp);
                    const int u = int(digitos % 10), t = int(digitos / 10 % 10);
                    TemArmazens = config::configBase().TemArmazens;
                    ArmazemID = W(rs, c.ArmazemOrigem);
                    Produto = produto;
                    qt = quant;
                    LoteID = W(rs, c.IdLote);
                    QtAssociada = Md(rs, c.QtAssLinhaDoc);
                    CustosAssociados = M(rs, c.CustosAdicLinhaDoc);
                    IdAssociado = W(rs, c.IdAssLinhaDoc);
                    ValorLiq = liquido;
                    Preco = pvp;
                    Linha = short(W(rs, c.NumLinhaDoc));
                    LinActual = W(rs, c.IdLinhaDoc);
                    RefProduto = Tt(rs, c.RefProduto);
                    ValorIli = Md(rs, c.IliquidoLinhaDoc);
                    ValorLiqMd = Md(rs, c.LiquidoLinhaDocMd);
                    ValorIliMd = Md(rs, c.IliquidoLinhaDocMd);
                    PrecoUltCompIVA = F(rs, c.IvaIncLinhaDoc);
                    Desconto1 = Md(rs, c.Desc1LinhaDoc);
                    Desconto2 = Md(rs, c.Desc2LinhaDoc);
                    PrecoMd = Md(rs, c.PvpLinhaDocMd);
                    IdMoeda = W(rs, c.IdMoedaDocumento);
                    CambioMoeda = Md(rs, c.CambioDocumento);
                    SiglaMoeda = Tt(rs, c.CodMoeda);

                    // The line's link to the line it was made from.
                    FazProc = F(rs, c.LinProcOrigem) && registaProc;
                    // A line for which docProcessados has no link gets one made from its own
                    // origin columns, just for this step. It is removed again after
                    // actualizaStock, whether that worked or not, so that the caller's list ends
                    // as it began. Links that were already there are left alone.
                    const qint16 ligacoes = docProcessados.NumeroDocProcessados(Linha);
                    const Origem o = origens.value(LinActual);
                    OrigemProc = o.tipo;
                    DocProc = W(rs, c.IdDocOrigem);
                    LinProc = W(rs, c.IdLinOrigem);
                    qtProc = Md(rs, c.QtProcOrigem);
                    ArmazemProc = o.armazem;
                    OpStockProc = o.opStock;
                    OpStockProcSoQt = o.soQt;
                    DataEntrega = o.entrega;
                    ReservaProc = o.reservada;
                    PMCVenda = M(rs, c.PMCProduto);
                    ProdutoPMC = produto;
                    custosLidos_.insert(produto, PMCVenda);
                    if (ligacoes == 0) docProcessados.InserirProcessamento(Linha, DocProc, LinProc, qtProc);

                    // Without control all the floors and the stock guard go off and negative stock
                    // is allowed, whatever the product says. MargemMinima is not set on this path,
                    // which is harmless to the floor as ControloMargem is off.
                    if (SemControlo) {
                        ControloCompra = ControloMargem = ControloPVP = ControloStockMinimo = false;
                        GereStock = false;
                        setExistenciaNegativa(true);
                    } else {
                        // A floor applies when the product asks for it, the document type asks for
                        // it and the line does not lift it; any one of the three missing switches
                        // it off. The purchase condition depends on the type and the line, not on
                        // a flag of the product.
                        ControloMargem = N(rs, c.CtrMargMinProduto) != 0 && tipo.ControlaMargemMinima() != 0 && u != 1;
                        ControloPVP = N(rs, c.CtrPVPMinProduto) != 0 && tipo.ControlaPvpMinimo() != 0 && u != 1;
                        ControloStockMinimo = N(rs, c.CtrStockProduto) != 0;
                        MargemMinima = M(rs, c.MargMinProduto);
                        ControloCompra = tipo.ValidarCompra() && t == 0;
                        GereStock = F(rs, c.ControlaStock);
                        setExistenciaNegativa(F(rs, c.StockNegativo));
                    }
                    if (const QString texto = T(rs, c.OpcoesTipoDoc); k == 0 || texto != opcoes) {
                        opcoes = texto;
                        creditoArmOFF = opcao(texto, 10) == 1;
                    }
                    CreditoArmOFF = creditoArmOFF;
                    const double elementos = Md(rs, c.NumElemLinhaDoc);
                    UniLinear = elementos > 0;
                    ElementoQt = elementos;
                    ElementoDim_X = Md(rs, c.DimXLinhaDoc);
                    ElementoDim_Y = Md(rs, c.DimYLinhaDoc);
                    ElementoDim_Z = Md(rs, c.DimZLinhaDoc);
                    ElementoDesc = Tt(rs, c.DescElemLinhaDoc);
                    Reserva = N(rs, c.FoiResLinhaDoc) != 0;
                    DataEntregaEnc = Tt(rs, c.DtLimiteEncLinhaDoc);
                    if (const QString texto = T(rs, c.Extra3Doc); k == 0 || texto != extra3) {
                        extra3 = texto;
                        semComposto = opcao(texto, 49) == 1;
                    }
                    // When character 49 of the type's Extra3Doc is 1, a composite product is
                    // posted like a simple one, without its components. The choice also decides
                    // whether the waiting product rows are written before this line.
                    Composto = F(rs, c.CompostoProduto) && !semComposto;
                    setQtBaseproduto(Md(rs, c.QtBaseCompostoProduto));
                    // Holds the product when it has no minimum-stock control, and 0 otherwise.
                    // Product ids here are above zero, so 0 cannot be confused with one.
                    produtoSemAlerta_ = N(rs, c.CtrStockProduto) == 0 ? produto : 0;
                    // A line without an origin, or whose origin has no date, brings a text shorter
                    // than eight characters; the document's own date takes its place.
                    if (DataEntrega.size() < 8) DataEntrega = DATA;
                    // A line that reads or writes more than its own product row (components, an
                    // associated product, origin lines, lots) comes after the waiting rows.
                    const bool antes = !(Composto || IdAssociado != 0 || FazProc || LoteID != 0) || GravarProdutosAdiados();

                    // If the waiting rows could not be written, actualizaStock is not called,
                    // since the line would read products that are out of date; the line then
                    // counts as failed. A simple line passes straight through with antes true.
                    const bool ok = antes && actualizaStock();
                    if (ligacoes == 0) docProcessados.EliminarLinha(Linha);
                    // Noted for good and failed lines alike. The loop goes on after a failure, so
                    // a single posting reports the result of all its lines instead of stopping at
                    // the first bad one.
                    LoadValoresErros(Linha, LinActual, ok ? 0 : 1);
                    if (!ok) ++falhadas;
                }
                short um = 1;
                AvancarBarra(um);
            }
            // Written even after a failed line, as their own statements would have been.
            if (!ProdutosNoFim && !GravarProdutosAdiados()) ++falhadas;
            // The order is product rows, then movements, then the closing of the processed links.
            // The last two run only when nothing has failed so far. No rollback is issued in this
            // function: a false result tells the caller that statements for the good lines may
            // already have been run.
            adiaMovimentos_ = false;
            if (falhadas == 0 && !GravarMovimentosAdiados()) ++falhadas;
            if (falhadas == 0 && !fecharProcessamentos(-1)) ++falhadas;
            resultado = falhadas == 0;
        }
        // JaMovStockLinhaDoc is the mark the soNaoLancados read filters on. After such a posting
        // succeeds, marks of 1 go back to 0, so a later posting of this kind takes the lines
        // again. It also happens when no line was left to post.
        if (soNaoLancados && resultado)
            exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET JaMovStockLinhaDoc = 0 WHERE IdDocumento = ")
                 + QString::number(idDocumento) + QStringLiteral(" AND JaMovStockLinhaDoc = 1"));
        return resultado;
    } catch (const std::exception& e) {
        // Anything thrown by a read or a step ends here as falha_ and a false result, so callers
        // need to test just the result. By then Fim has already put the document's temporary state
        // away.
        falha_ = db::falhaDe(e, QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13));
    }
    return false;
}

// --- supplier purchase condition and composite test -------------------------------------------------

// No error trap of its own: a database error goes to the calling step, which reports it.
bool clsMoveStock::ValidarCondicaoCompra()
{
    // Both tests write QtFornCmp onto itself and use the number of rows touched as the answer, so
    // the stored quantity does not change. ForcaFornCmp = 1 limits them to the conditions that are
    // enforced for this entity and product.
    const QString chave = QStringLiteral(" WHERE IdEntidade = ") + QString::number(Entidade) + QStringLiteral(" AND Idproduto = ")
                          + QString::number(Produto) + QStringLiteral(" AND ForcaFornCmp = 1");
    const QString teste = QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().FornecedorCompra + QStringLiteral(" SET QtFornCmp = QtFornCmp");
    // No enforced condition means nothing to meet. Otherwise one condition within reach is enough:
    // with minimums of 10 and 50, a quantity of 12 touches the first row and passes, while 6
    // touches none and is refused.
    if (exec(teste + chave) == 0) return true;
    if (exec(teste + chave + QStringLiteral(" AND QtFornCmp <= ") + num(qt)) > 0) return true;
    recusa(QStringLiteral("Falha na Condição de Compra do Produto [") + RefProduto + u']');
    return false;
}

bool clsMoveStock::ProdutoComposto(qint32 idProduto)
{
    // Same technique as above: the column is written onto itself and the count of rows gives the
    // answer. An unknown product and one not marked as composite both touch no row and give false.
    return exec(QStringLiteral("UPDATE ") + Brel2004Rotinas::Tabelas().Produto
                + QStringLiteral(" SET CompostoProduto = CompostoProduto WHERE IdProduto = ") + QString::number(idProduto)
                + QStringLiteral(" AND CompostoProduto = 1"))
           == 1;
}

// --- closing a whole order or proposal ---------------------------------------------------------------

bool clsMoveStock::encerrarEncProposta(bool& bEnc, qint32& idDocumento, qint32& idEntidade, short& tipoEntidade, QDate& data)
{
    // The lines are closed one by one and the first failure leaves at once, so the remaining lines
    // stay as they are and RegistarEncerramento is not reached. A false result therefore does not
    // mean that no line was changed.
    return passoStock(*this, 1055, [&] {
        DocActual = idDocumento;
        Entidade = idEntidade;
        setTipoEntidade(tipoEntidade);
        DATA = data.toString(QStringLiteral("yyyy-MM-dd"));
        const auto& tab = Brel2004Rotinas::Tabelas();
        // QtAnular is what is still open: 10 ordered and 4 used leave 6 to release. A line of 10
        // with all 10 used is left out, whereas a line with quantity 0 is taken so that it gets
        // closed too.
        db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT RefProduto, QuantLinhaDoc - QuantGastaLinhaDoc AS QtAnular, IdArmazemLinhaDoc, "
                                                        "IdProduto, IdLinhaDoc, IdDocumento, FoiResLinhaDoc, DtLimiteEncLinhaDoc, NumLinhaDoc FROM ")
                                             + tab.LinhaDocumento + QStringLiteral(" WHERE IdDocumento = ") + QString::number(idDocumento)
                                             + QStringLiteral(" AND IdProduto > 0 AND ProcLinhaDoc < 2 AND (QuantLinhaDoc - QuantGastaLinhaDoc > 0 "
                                                              "OR QuantLinhaDoc = 0) ORDER BY NumLinhaDoc"));
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            qt = Md(rs, QStringLiteral("QtAnular"));
            Produto = W(rs, QStringLiteral("IdProduto"));
            ArmazemID = W(rs, QStringLiteral("IdArmazemLinhaDoc"));
            LinActual = W(rs, QStringLiteral("IdLinhaDoc"));
            Linha = short(W(rs, QStringLiteral("NumLinhaDoc")));
            Reserva = A(rs, QStringLiteral("FoiResLinhaDoc")) != 0;
            DataEntregaEnc = Tt(rs, QStringLiteral("DtLimiteEncLinhaDoc"));
            RefProduto = Tt(rs, QStringLiteral("RefProduto"));
            if (TemArmazens) VerificarArmProd();
            else FazMovArmazem = false;
            // A line with quantity 0 has nothing to release, but it still goes through the
            // cancelling of its links and the closing update below.
            if (qt != 0 && !LibertarLinhaEncProp(bEnc, QStringLiteral("Não existem propostas internas..."))) return false;
            if (!AnularProcessamentos()) return false;
            // The conditions on quantity and state are repeated in the update, so a line that
            // changed after the read touches no row, and the count other than 1 turns into a
            // refusal. A line of 10 with 4 used passes; if its state has meanwhile reached 2, it
            // does not.
            if (exec(QStringLiteral("UPDATE ") + tab.LinhaDocumento + QStringLiteral(" SET DtFimEncLinhaDoc = ") + DV2004RotinasBase::SQLTexto(DATA)
                     + QStringLiteral(", ProcLinhaDoc = 3 WHERE IdLinhaDoc = ") + QString::number(LinActual)
                     + QStringLiteral(" AND ((QuantLinhaDoc > QuantGastaLinhaDoc AND ProcLinhaDoc < 2) OR (QuantLinhaDoc = 0 AND QuantGastaLinhaDoc = 0))"))
                != 1) {
                recusa(QStringLiteral("A Linha Nº") + QString::number(Linha) + QStringLiteral(" c/ informação Inválida de Processamento"));
                return false;
            }
        }
        return RegistarEncerramento(bEnc, true);
    });
}

// Posts a sale either from lines in memory, with their ids, or, when linhas is null, from the
// document as stored; ids is then ignored. The options in modo are put into the object's fields
// because the posting steps read them from there.
bool clsMoveStock::actualizarStockVenda(qint32 idDocumento, const std::vector<documento::Linha>* linhas, const std::vector<qint32>& ids,
                                        const Cls2004Numeracao& tipo, clsProcessa& docProcessados, short tipoEntidade, const QDate& data,
                                        const ModoVenda& modo)
{
    // The posting's shape for this sale alone: the next caller finds the fields as they were.
    const bool semControlo = std::exchange(SemControlo, modo.semControlo);
    // Each exchange sets this sale's value and keeps the old one, which is put back after the
    // posting. A new option in modo needs both halves, or it would stay on for the next user of
    // this object.
    const bool noFim = std::exchange(ProdutosNoFim, modo.produtosNoFim);
    db::Lote* const lote = std::exchange(LoteMovimentos, modo.loteMovimentos);
    std::function<bool()> antes = std::exchange(antesDeEscrever, modo.antesDeEscrever);
    // The header in memory counts only together with lines in memory. With it set, linhasEscritas
    // uses the rows kept by LeAntesDaVenda instead of querying, so those rows must be in place and
    // should have passed LancaComLeituraAntes.
    const CabecalhoNovo* const novo = std::exchange(novo_, linhas ? modo.novo : nullptr);
    qint32 fase = 0;
    short barra = 0;
    // With registaProc false no line is posted with FazProc, whatever its LinProcOrigem says. With
    // soNaoLancados false all the lines are taken, and a document without product lines is
    // refused.
    bool registaProc = false, soNaoLancados = false;
    const bool lancado = linhas ? actualizarStockLinhas(idDocumento, *linhas, ids, tipo, docProcessados, tipoEntidade, data, fase, barra, registaProc)
                                : actualizarStockDoc(idDocumento, tipo, docProcessados, tipoEntidade, data, fase, barra, registaProc, soNaoLancados);
    novo_ = novo;
    SemControlo = semControlo;
    ProdutosNoFim = noFim;
    LoteMovimentos = lote;
    antesDeEscrever = std::move(antes);
    return lancado;
}
