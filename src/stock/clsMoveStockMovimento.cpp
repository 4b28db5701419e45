// clsMoveStock: the movement row of a posted line, the completion of an origin movement,
// and linear-unit pieces.
#include "base/Brel2004Rotinas.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "documents/EscritaDocumento.h"
#include "stock/LeituraCampos.h"
#include "stock/PassoStock.h"
#include "stock/clsMoveStock.h"
#include "users/cls2004UserFact.h"

#include <QHash>
#include <iterator>
#include <utility>

using namespace leitura;
using DV2004RotinasBase::SQLTexto;

struct clsMoveStock::RegistoMovimento {
    qint32 IdProduto = 0;
    short TipoEntMov = 0;
    qint32 IdEntidade = 0;
    QString DataMov; // bound: the SQL literal's text without its quotes
    qint32 TipoOpMov = 0;
    double QtInMov = 0, QtOutMov = 0, PvPMov = 0, ValInMov = 0, ValOutMov = 0;
    qint32 IdDocQtMov = 0, IdDocValMov = 0, IdLinDocQtMov = 0, IdLinDocValMov = 0;
    Currency CustoVendaMov;
    double QtCustoMov = 0; // the quantity CustoVendaMov costs at the average cost (signed as it)
    short IntCTBMov = 0;
    QString ControloUser, ControloData, Registo; // bound, as DataMov
    qint32 IdArmazemMov = 0;
    short PCOpMov = 0;
    qint32 IdProdPaiMov = 0;
    qint32 IdLote = 0;
};

Currency clsMoveStock::CalcularCustoVenda()
{
    // Its movement's statement works it out itself (insereMovimentosNovos): no read here.
    if (!custoNoServidor()) {
        PMCVenda = CustoMedio(Produto);
        ProdutoPMC = Produto;
    }
    // Cost of sale: the average cost times the quantity, held as money (nearest, ties to even).
    // A quantity of four decimals or fewer (all a line keeps) is multiplied exactly: in double,
    // 30,2687 x 0,5 lands just below its tie 15,13435 and would go down.
    const Currency q = Currency::fromDouble(qt);
    if (q.toDouble() == qt) return PMCVenda * q;
    return PMCVenda.mulDouble(qt);
}

QString clsMoveStock::termoCustoVendas(QChar sinal)
{
    return ActualizacaoStock::soma(QStringLiteral("ValAcCVProduto"), sinal, num(CalcularCustoVenda()));
}

Currency clsMoveStock::CustoMedio(qint32 produto)
{
    if (const auto i = custosLidos_.constFind(produto); i != custosLidos_.constEnd()) return *i;
    const db::Recordset rs = abre(*adoST_, QStringLiteral("SELECT PMCProduto FROM ") + tabP() + QStringLiteral(" WHERE IdProduto = ?"), {qlonglong(produto)});
    const Currency c = rs.Eof() ? Currency() : M(rs, QStringLiteral("PMCProduto"));
    custosLidos_.insert(produto, c);
    return c;
}

bool clsMoveStock::RegistarMovimento()
{
    return passoStock(*this, 1014, [&] {
        RegistoMovimento r;
        r.PCOpMov = OperacaoComposto;
        r.IdProdPaiMov = ProdutoPai;
        r.ControloUser = utilizadorLigado_(users::userFact().CODIGO, [&] { return utilizador(); });
        const QString dia = hoje();
        r.ControloData = r.Registo = hojeLigado_(dia, [&] { return dia; });
        r.IdProduto = Produto;
        r.TipoEntMov = tipoEntidade_;
        r.IdEntidade = Entidade;
        r.DataMov = dataLigada();
        r.TipoOpMov = operacaoInterna_;
        r.IdLote = LoteID;
        r.IdArmazemMov = ArmazemID > 0 ? ArmazemID : 0;
        const double q = qt, v = ValorLiq;
        double qIn = 0, qOut = 0, vIn = 0, vOut = 0, qCusto = 0;
        Currency custo;
        switch (operacaoInterna_) {
        case 1:
        case 2:
            qIn = q;
            vIn = v;
            if (ActExi) r.TipoOpMov = 0;
            break;
        case 3:
            qIn = -q;
            vIn = -v;
            break;
        case 4:
            qOut = q;
            vOut = v;
            custo = CalcularCustoVenda();
            qCusto = qt;
            break;
        case 5:
            if (ActExi) {
                qIn = -q;
                vIn = -v;
                r.TipoOpMov = 0;
            } else {
                qOut = q;
                vOut = v;
                custo = CalcularCustoVenda();
                qCusto = qt;
            }
            break;
        case 6:
            qOut = -q;
            vOut = -v;
            custo = -CalcularCustoVenda();
            qCusto = -qt;
            break;
        case 9:
            qOut = q;
            vOut = v;
            break;
        default: break;
        }
        if (ActQt) {
            r.QtInMov = qIn;
            r.QtOutMov = qOut;
            r.CustoVendaMov = custo;
            r.QtCustoMov = qCusto;
            r.IdDocQtMov = DocActual;
            r.IdLinDocQtMov = LinActual;
        }
        if (ActValor) {
            r.ValInMov = vIn;
            r.ValOutMov = vOut;
            r.IdDocValMov = DocActual;
            r.IdLinDocValMov = LinActual;
        }
        if (ActQt && ActValor) r.PvPMov = Preco;
        if (UsaRequisicao() || !FazProc) return InserirMovimento(r);
        return ProcessarMovimentoOrigem(r);
    });
}

namespace {
const QString kInsereMovimento = QStringLiteral(
    "INSERT INTO %1 (IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, QtInMov, QtOutMov, PvPMov, ValInMov, ValOutMov, IdDocQtMov, "
    "IdDocValMov, IdLinDocQtMov, IdLinDocValMov, CustoVendaMov, IntCTBMov, ControloUser, ControloData, Registo, ActCVMov, ProcMov, "
    "IdArmazemMov, PCOpMov, IdProdPaiMov, IdLote) VALUES %2");
const QString kMovimentosNaoGravados = QStringLiteral("(I31)-Falha ao adiccionar os movimentos do documento.");
const QString kLinhaMovimento = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?)");
constexpr int kValoresMovimento = 23; // the "?" of kLinhaMovimento (insereMovimentosNovos's: one more)


// Movements of lines not written when they were posted, sent after them in their round trip:
// each row's document is the header inserted last (its value bound is 0 or not), its line the
// header's line of the number bound (0: none). Its cost of sale is the quantity bound at the
// average cost its product holds as the row is written (not the one read before the unit: a
// purchase posted meanwhile changed it), held as money as CalcularCustoVenda holds it; the
// product's cost of sales then takes that very figure from it (clsMoveStock::GravarProdutosAdiados).
// The rows are joined to the header, its lines and the products once, not looked up by a
// subquery each (several per row, each a plan node of its own to start and run); the first
// row's casts type every row's values, and the rows keep their order for their ids.
QString insereMovimentosNovos(int n, const QString& movimento)
{
    static const QString tipos[] = {QStringLiteral("BIGINT"), QStringLiteral("BIGINT"), QStringLiteral("BIGINT"), QStringLiteral("TEXT"),
                                    QStringLiteral("BIGINT"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"),
                                    QStringLiteral("NUMERIC"), QStringLiteral("NUMERIC"), QStringLiteral("BIGINT"), QStringLiteral("BIGINT"),
                                    QStringLiteral("BIGINT"), QStringLiteral("BIGINT"), QStringLiteral("NUMERIC"), QStringLiteral("BIGINT"),
                                    QStringLiteral("BIGINT"), QStringLiteral("TEXT"), QStringLiteral("TEXT"), QStringLiteral("TEXT"),
                                    QStringLiteral("BIGINT"), QStringLiteral("BIGINT"), QStringLiteral("BIGINT"), QStringLiteral("BIGINT")};
    constexpr int porLinha = kValoresMovimento + 1;
    static_assert(std::size(tipos) == porLinha);
    QStringList linhas, nomes{QStringLiteral("n")};
    for (int c = 0; c < porLinha; ++c)
        nomes << QStringLiteral("c%1").arg(c);
    for (int k = 0; k < n; ++k) {
        QStringList v{QString::number(k)};
        for (int c = 0; c < porLinha; ++c)
            v << (k ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(tipos[c]));
        linhas << u'(' + v.join(QStringLiteral(", ")) + u')';
    }
    const QString custo = QStringLiteral("COALESCE(%1, 0)").arg(custoVendaSql(QStringLiteral("v.c14"), QStringLiteral("P.PMCProduto")));
    return QStringLiteral("INSERT INTO %1 (IdProduto, TipoEntMov, IdEntidade, DataMov, TipoOpMov, QtInMov, QtOutMov, PvPMov, ValInMov, ValOutMov, "
                          "IdDocQtMov, IdDocValMov, IdLinDocQtMov, IdLinDocValMov, CustoVendaMov, IntCTBMov, ControloUser, ControloData, Registo, "
                          "ActCVMov, ProcMov, IdArmazemMov, PCOpMov, IdProdPaiMov, IdLote) "
                          "SELECT v.c0, v.c1, v.c2, v.c3, v.c4, v.c5, v.c6, v.c7, v.c8, v.c9, CASE WHEN v.c10 = 0 THEN 0 ELSE h.Id END, "
                          "CASE WHEN v.c11 = 0 THEN 0 ELSE h.Id END, COALESCE(q.IdLinhaDoc, 0), COALESCE(w.IdLinhaDoc, 0), %2, v.c16, v.c17, "
                          "v.c18, v.c19, 0, 0, v.c20, v.c21, v.c22, v.c23 FROM (VALUES %3) AS v(%4) CROSS JOIN h "
                          "LEFT JOIN l AS q ON q.NumLinhaDoc = v.c12 LEFT JOIN l AS w ON w.NumLinhaDoc = v.c13 "
                          "LEFT JOIN Produto AS P ON P.IdProduto = v.c15 ORDER BY v.n")
        .arg(movimento, custo, linhas.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", ")));
}
} // namespace

bool clsMoveStock::GravarMovimentosAdiados()
{
    // In batches of up to 16 rows: each size is one statement text a connection keeps.
    // SQLite takes them a row a statement: a statement of several rows keeps a statement
    // journal, spilled to a temporary file past 64 KiB (every other sale of ten lines: its
    // file's creation and writes cost more time than the nine statements it saves).
    const int kPorInstrucao = adoST_->motor().UmaLinhaPorInstrucao() ? 1 : 16;
    const int linhas = std::exchange(movimentosAdiados_, 0);
    const QVariantList valores = std::exchange(valoresAdiados_, {});
    const bool novo = novo_ && LoteMovimentos;
    const int porLinha = kValoresMovimento + (novo ? 1 : 0);
    // The texts depend only on the number of rows, whether they name a header not written yet
    // and the table's name: kept for those, not made again at every sale.
    struct Texto {
        QString tabela, linhaTabela;
        QHash<int, QString> porLinhas;
    };
    static thread_local Texto feitos[2];
    const auto& tab = Brel2004Rotinas::Tabelas();
    Texto& feito = feitos[novo];
    if (feito.tabela != tab.Movimento || feito.linhaTabela != tab.LinhaDocumento) feito = {tab.Movimento, tab.LinhaDocumento, {}};
    for (int i = 0; i < linhas; i += kPorInstrucao) {
        const int n = std::min(linhas - i, kPorInstrucao);
        QString& sql = feito.porLinhas[n];
        if (sql.isEmpty()) {
            if (novo)
                // The header's id and its lines' ids taken once for every row.
                sql = QStringLiteral("WITH h AS MATERIALIZED (SELECT ") + documento::novoCabecalho()
                      + QStringLiteral(" AS Id), l AS MATERIALIZED (SELECT NumLinhaDoc, IdLinhaDoc FROM ") + tab.LinhaDocumento
                      + QStringLiteral(" WHERE IdDocumento = (SELECT Id FROM h)) ")
                      + insereMovimentosNovos(n, tab.Movimento);
            else sql = kInsereMovimento.arg(tab.Movimento, QStringList(n, kLinhaMovimento).join(QStringLiteral(", ")));
        }
        const QVariantList parte = n == linhas ? valores : valores.mid(i * porLinha, n * porLinha);
        if (LoteMovimentos) {
            LoteMovimentos->junta(
                sql, parte,
                [this, n](long long linhasEscritas, const db::Recordset&) {
                    if (linhasEscritas == n) return QString();
                    return kMovimentosNaoGravados;
                },
                [](const db::DbError& e) { return QStringLiteral("FALHA AO GRAVAR STOCK") + QChar(13) + e.description(); });
            continue;
        }
        if (exec(sql, parte) != n) {
            recusa(kMovimentosNaoGravados);
            return false;
        }
    }
    return true;
}

bool clsMoveStock::InserirMovimento(const RegistoMovimento& r)
{
    return passoStock(*this, 1020, [&] {
        // Bound values (numbers as the texts the statement would hold, the texts without
        // their quotes): one statement text for every movement, prepared once per connection.
        auto insere = [&](qint32 entidade, qint32 armazem, double qIn, double qOut, double vIn, double vOut) -> long long {
            // A row that waits for a header not written yet costs at the product's average cost
            // as it is written (insereMovimentosNovos): its quantity and the product bound instead.
            const auto poe = [&](QVariantList& v, bool comCustoNoServidor) {
                v << qlonglong(r.IdProduto) << qlonglong(r.TipoEntMov) << qlonglong(entidade) << r.DataMov << qlonglong(r.TipoOpMov)
                  << textoNumero_(qIn) << textoNumero_(qOut) << textoNumero_(r.PvPMov) << textoNumero_(vIn) << textoNumero_(vOut)
                  << qlonglong(r.IdDocQtMov) << qlonglong(r.IdDocValMov) << qlonglong(r.IdLinDocQtMov) << qlonglong(r.IdLinDocValMov);
                if (comCustoNoServidor) v << textoNumero_(r.QtCustoMov) << qlonglong(ProdutoPMC);
                else v << num(r.CustoVendaMov);
                v << qlonglong(r.IntCTBMov) << r.ControloUser << r.ControloData << r.Registo << qlonglong(armazem) << qlonglong(r.PCOpMov)
                  << qlonglong(r.IdProdPaiMov) << qlonglong(r.IdLote);
            };
            // A sale's own movement waits for the others of its document (same order, same rows),
            // its values put straight after theirs.
            if (adiaMovimentos_ && r.TipoOpMov == 4 && r.TipoEntMov != 3 && !UniLinear) {
                if (movimentosAdiados_ == 0) valoresAdiados_.reserve(kValoresMovimento * 16);
                ++movimentosAdiados_;
                poe(valoresAdiados_, novo_ && LoteMovimentos);
                return 1;
            }
            QVariantList v;
            v.reserve(kValoresMovimento);
            poe(v, false);
            return exec(kInsereMovimento.arg(Brel2004Rotinas::Tabelas().Movimento, kLinhaMovimento), v);
        };
        const auto falhou = [&] { return QStringLiteral("(I31)-Falha ao adiccionar um novo movimento à Referência [") + RefProduto + u']'; };
        if (insere(r.IdEntidade, r.IdArmazemMov, r.QtInMov, r.QtOutMov, r.ValInMov, r.ValOutMov) != 1) {
            recusa(falhou());
            return false;
        }
        if (r.TipoEntMov == 3 && insere(r.IdArmazemMov, r.IdEntidade, r.QtOutMov, r.QtInMov, r.ValOutMov, r.ValInMov) != 1) {
            recusa(falhou());
            return false;
        }
        if (UniLinear) return InsereMovUnidadeLinear();
        return true;
    });
}

bool clsMoveStock::ProcessarMovimentoOrigem(RegistoMovimento& r)
{
    return passoStock(*this, 1015, [&] {
        const db::Recordset rs = abre(*adoST_, cmdMovimentoOrigem_, {qint64(LinProc), qint64(ArmazemID), qint64(Produto), qint64(Entidade)});
        if (rs.Eof()) {
            if (ProcEncomenda) return InserirMovimento(r);
            recusa(QStringLiteral("Movimento a processar não foi encontrado ") + QChar(13) + QStringLiteral("Ou Entidade não é a mesma"));
            return false;
        }
        const double qm = std::abs(M(rs, QStringLiteral("QtMov")).toDouble());
        const double vm = std::abs(M(rs, QStringLiteral("ValorMov")).toDouble());
        if (qm > 0 && ActValor) Preco = ValorLiq / qm;
        else if (qt > 0) Preco = vm / qt;
        return ActualizarMovimentoOrigem(qint64(N(rs, QStringLiteral("IdMov"))), r);
    });
}

bool clsMoveStock::ActualizarMovimentoOrigem(qint64 idMov, RegistoMovimento& r)
{
    return passoStock(*this, 1016, [&] {
        const QString tab = Brel2004Rotinas::Tabelas().Movimento;
        const QString onde = QStringLiteral(" WHERE IdMov = ") + QString::number(idMov);
        if (ProcEntrega) {
            if (!InserirMovimentoDV(idMov)) return false;
            exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET QtOutMov = QtOutMov - (") + num(std::abs(qt)) + u')' + onde);
            if (exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ValOutMov = QtOutMov * PvpMov") + onde
                     + QStringLiteral(" AND QtOutMov >= 0"))
                < 1) {
                recusa(QStringLiteral("Falha ao anular quantidade no movimento: ") + RefProduto);
                return false;
            }
            return true;
        }
        const double p = qt != 0 ? ValorLiq / qt : 0;
        if (ActValor) r.CustoVendaMov = Currency();
        if (exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ValInMov = ") + num(r.ValInMov) + QStringLiteral(", ValOutMov = ")
                 + num(r.ValOutMov) + QStringLiteral(", IdDocValMov = ") + QString::number(r.IdDocValMov)
                 + QStringLiteral(", IdLinDocValMov = ") + QString::number(r.IdLinDocValMov) + QStringLiteral(", CustoVendaMov = ")
                 + num(r.CustoVendaMov) + QStringLiteral(", PVPMov = ") + num(p) + onde
                 + QStringLiteral(" AND ValInMov = 0 AND ValOutMov = 0"))
            < 1) {
            recusa(QStringLiteral("Falha no processamento do movimento de stock do produto: ") + RefProduto);
            return false;
        }
        return true;
    });
}

// --- linear units ------------------------------------------------------------------------------

bool clsMoveStock::movimentoLinear(qint32 w, bool entrada, bool contaInsercao)
{
    const QString n = num(ElementoQt);
    const QString dims = QStringLiteral(" AND DimXProduto = ") + num(ElementoDim_X) + QStringLiteral(" AND DimYProduto = ") + num(ElementoDim_Y)
                         + QStringLiteral(" AND DimZProduto = ") + num(ElementoDim_Z);
    const QString tab = Brel2004Rotinas::Tabelas().ProdutoLinear;
    const QString set = entrada ? QStringLiteral("NumElemProduto = NumElemProduto + (") + n + QStringLiteral("), DescElemProduto = ")
                                      + SQLTexto(ElementoDesc) + QStringLiteral(", ControloData = ") + SQLTexto(DATA)
                                : QStringLiteral("NumElemProduto = NumElemProduto - (") + n + QStringLiteral("), DescElemProduto = ")
                                      + SQLTexto(ElementoDesc);
    bool r = true;
    if (exec(QStringLiteral("UPDATE ") + tab + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE IdProduto = ") + QString::number(Produto)
             + dims + QStringLiteral(" AND IdArmazem = ") + QString::number(w))
        != 1) {
        const long long i = exec(QStringLiteral("INSERT INTO ") + tab
                                 + QStringLiteral(" (IdProduto, IdArmazem, DescElemProduto, NumElemProduto, DimXProduto, DimYProduto, "
                                                  "DimZProduto, ControloData, Registo, ControloUser) VALUES (")
                                 + QString::number(Produto) + QStringLiteral(", ") + QString::number(w) + QStringLiteral(", ")
                                 + SQLTexto(ElementoDesc) + QStringLiteral(", ") + (entrada ? n : QStringLiteral("-(") + n + u')')
                                 + QStringLiteral(", ") + num(ElementoDim_X) + QStringLiteral(", ") + num(ElementoDim_Y)
                                 + QStringLiteral(", ") + num(ElementoDim_Z) + QStringLiteral(", ") + SQLTexto(DATA)
                                 + QStringLiteral(", ") + hoje() + QStringLiteral(", ") + utilizador() + u')');
        if (contaInsercao && i != 1) {
            r = false;
            recusa(QStringLiteral("(PL-001) Falha a inserir Movimento de Unidade Lineares no produto : ") + RefProduto);
        }
    }
    if (config::configBase().FazMovLineares) {
        if (Anular)
            exec(QStringLiteral("DELETE FROM MovimentoLinear WHERE IdDoc = ") + QString::number(DocActual) + QStringLiteral(" AND IdLinha = ")
                 + QString::number(LinActual) + QStringLiteral(" AND IdProduto = ") + QString::number(Produto)
                 + QStringLiteral(" AND IdArmazem = ") + QString::number(w));
        else
            exec(QStringLiteral("INSERT INTO MovimentoLinear (IdDoc, IdLinha, IdProduto, IdArmazem, QtMovL, DimXMovL, DimYMovL, DimZMovL, "
                                "DtMov, Registo, ControloUser) VALUES (")
                 + QString::number(DocActual) + QStringLiteral(", ") + QString::number(LinActual) + QStringLiteral(", ")
                 + QString::number(Produto) + QStringLiteral(", ") + QString::number(w) + QStringLiteral(", ")
                 + (entrada ? n : QStringLiteral("-(") + n + u')') + QStringLiteral(", ") + num(ElementoDim_X) + QStringLiteral(", ")
                 + num(ElementoDim_Y) + QStringLiteral(", ") + num(ElementoDim_Z) + QStringLiteral(", ") + SQLTexto(DATA)
                 + QStringLiteral(", ") + adoST_->motor().DataServidorTexto() + QStringLiteral(", ") + utilizador() + u')');
    }
    return r;
}

bool clsMoveStock::InsereMovUnidadeLinear()
{
    // Database errors pass to the calling step's handler.
    switch (operacaoInterna_) {
    case 1: case 2: case 6: return movimentoLinear(ArmazemID, !Anular, true);
    case 3: case 4: case 5: return movimentoLinear(ArmazemID, Anular, true);
    case 9: {
        const qint32 recebe = Anular ? ArmazemID : Entidade;
        const qint32 da = Anular ? Entidade : ArmazemID;
        movimentoLinear(recebe, true, false);
        movimentoLinear(da, false, false);
        return true;
    }
    default: return true;
    }
}
