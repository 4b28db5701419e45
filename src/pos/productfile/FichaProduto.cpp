/*
 * Loads, checks, saves and deletes product rows and builds the statements behind the product list.
 * The column list in colunas drives the INSERT, the UPDATE and the change mark alike, so a column
 * added there is at once written and watched for changes by other stations. leLinha fills a
 * Produto together with its mark; Gravar later locks the row, compares that mark with the stored
 * one, writes, and puts a fresh mark in the card for the next save. Refusals come back as values
 * from inside an uncommitted transaction, while database errors in Gravar and Eliminar are caught
 * and turned into a failure result. Texts pass through guardado on the way to the database and
 * through mostrado on the way back.
 */
#include "pos/productfile/FichaProduto.h"

#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "users/clsControloLog.h"

#include <QCryptographicHash>

namespace FichaProduto {

namespace {

// Keeps the amount as a Currency inside the QVariant, so no floating-point conversion happens on
// this side of the binding.
QVariant dinheiro(Currency c) { return QVariant::fromValue(c); }

// The program stores "'" as "´" (what SQLTexto does to a literal); bound values keep the rule.
QString guardado(const QString& t) { return QString(t).replace(u'\'', QChar(0x00B4)); }
QString mostrado(const QString& t) { return QString(t).replace(QChar(0x00B4), u'\''); }

// Only the end is cut: " AB  " becomes " AB". Codes go through this both when stored and when
// looked up, so the two sides compare in one form; using it in just one place would make lookups
// miss.
QString semFinais(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1).isSpace()) --n;
    return t.left(n);
}

// An invalid date is stored as an empty text, which leData reads back as today's date.
QString dataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// Accepts two stored layouts and tells them apart by the fifth character: in "2024-03-15" it is
// "-", in "15-03-2024" it is a digit. Only the first ten characters are parsed, so a time after
// the date is ignored. A blank or unreadable text gives the current date, so the result is always
// valid.
QDate leData(const QString& t)
{
    const QString s = t.trimmed();
    if (s.isEmpty()) return QDate::currentDate();
    QDate d = s.size() >= 5 && s.at(4) == u'-' ? QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"))
                                              : QDate::fromString(s.left(10), QStringLiteral("dd-MM-yyyy"));
    return d.isValid() ? d : QDate::currentDate();
}

// The columns the save writes, in the order of the row, with their values.
std::vector<std::pair<QString, QVariant>> colunas(const Produto& p, bool novo, const Contexto& ctx)
{
    std::vector<std::pair<QString, QVariant>> c;
    // Column names are Latin-1 literals; the value goes through guardado here, so callers pass the
    // text as the operator sees it.
    auto texto = [&](const char* n, const QString& v) { c.emplace_back(QString::fromLatin1(n), guardado(v)); };
    c.emplace_back(QStringLiteral("RefProduto"), guardado(semFinais(p.RefProduto)));
    texto("DescProduto", p.DescProduto);
    texto("UnidProduto", p.UnidProduto);
    texto("ModProduto", p.ModProduto);
    texto("ObsProduto", p.ObsProduto);
    texto("ImagemProduto", p.ImagemProduto);
    texto("CodBarraProduto", p.CodBarraProduto);
    texto("TextoDocProduto", p.TextoDocProduto);
    texto("DescUsrProduto", p.DescUsrProduto);
    for (int i = 0; i < 4; ++i) c.emplace_back(QStringLiteral("Obs%1Produto").arg(i + 1), guardado(p.Obs[size_t(i)]));
    texto("ControloUser", p.ControloUser);
    // A new row takes the date held in the card; an update is stamped with the working date
    // instead, whatever the card holds. Gravar copies that date into p after an update to keep the
    // two equal.
    c.emplace_back(QStringLiteral("ControloData"), dataTexto(novo ? p.ControloData : ctx.dataTrabalho));
    c.emplace_back(QStringLiteral("Registo"), dataTexto(p.Registo));
    static const char* pvp[4] = {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"};
    for (int i = 0; i < 4; ++i) c.emplace_back(QString::fromLatin1(pvp[i]), dinheiro(p.Pvp[size_t(i)]));
    // Flags are written as the numbers 1 and 0; leLinha reads any non-zero number as true.
    auto flag = [&](const char* n, bool v) { c.emplace_back(QString::fromLatin1(n), v ? 1 : 0); };
    flag("ActivoProduto", p.Activo);
    flag("ActProduto", p.Act);
    static const char* inc[4] = {"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3"};
    for (int i = 0; i < 4; ++i) flag(inc[i], p.PvpIvaInc[size_t(i)]);
    for (int i = 0; i < 4; ++i) c.emplace_back(QStringLiteral("St%1Produto").arg(i + 1), p.St[size_t(i)] ? 1 : 0);
    flag("UsaDescProduto", p.UsaDesc);
    flag("CompostoProduto", p.Composto);
    c.emplace_back(QStringLiteral("IdTipoProduto"), p.IdTipoProduto);
    c.emplace_back(QStringLiteral("IdFamilia"), p.IdFamilia);
    c.emplace_back(QStringLiteral("TIvaProduto"), dinheiro(p.TIva));
    c.emplace_back(QStringLiteral("IdMarca"), p.IdMarca);
    c.emplace_back(QStringLiteral("CodIIvaProduto"), guardado(p.CodIIva.trimmed()));
    c.emplace_back(QStringLiteral("SaftProduto"), p.Saft);
    c.emplace_back(QStringLiteral("InternoProduto"), p.Interno);
    return c;
}

// Gets the names by running colunas once on an empty product and keeping the result. This works
// because colunas adds the same names in the same order for any input; a column added there under
// a condition would break both the mark and the SELECT in marcaGuardada.
QStringList nomesColunas()
{
    static const QStringList n = [] {
        QStringList r;
        for (const auto& [k, v] : colunas(Produto(), true, Contexto())) r << k;
        return r;
    }();
    return n;
}

// The mark of a stored row: a digest of the written columns as the row holds them.
QString marcaDe(const db::Recordset& rs)
{
    // The digest covers the raw stored texts, before leLinha trims or converts them, so it does
    // not depend on how the card shows a value. Stock quantities are not among the written
    // columns, so a stock movement alone does not make an open card stale.
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& c : nomesColunas()) {
        h.addData(rs.Text(c).toUtf8());
        // The separator keeps column borders in the digest: without it "ab" followed by "c" would
        // hash the same as "a" followed by "bc".
        h.addData(QByteArrayView("\x1f", 1));
    }
    return QString::fromLatin1(h.result().toHex());
}

QString marcaGuardada(db::Connection& cn, qint64 id, bool* existe)
{
    // Reads just the columns of the mark. Its result must equal the one leLinha gets from P.* for
    // an unchanged row, which holds because marcaDe fetches the values by name and in the same
    // order.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT ") + nomesColunas().join(QStringLiteral(", "))
                                    + QStringLiteral(" FROM Produto WHERE IdProduto = ?"),
                                {id});
    *existe = !rs.Eof();
    return *existe ? marcaDe(rs) : QString();
}

// Shared by the loads by id and by code. condicao becomes part of the SQL text, so it must be a
// fixed condition with exactly one "?"; the value itself is bound. Returns false and leaves p
// untouched when no row matches.
bool leLinha(db::Connection& cn, const QString& condicao, const QVariant& valor, int armazem, Produto& p)
{
    // The LEFT JOIN still finds a product that has no ArmProd row for this warehouse. The
    // warehouse quantities get aliases because P.* already brings columns with the same names,
    // which hold the product's own totals. The warehouse is bound first since its "?" stands in
    // the join, ahead of the one in the WHERE.
    db::Recordset rs = cn.Query(QStringLiteral("SELECT P.*, AP.QtStockProduto AS QtExiste, AP.QtResProduto AS QtReservada, "
                                               "AP.QtExtProduto AS QtExterior FROM Produto AS P LEFT JOIN ArmProd AS AP "
                                               "ON AP.Idproduto = P.IdProduto AND AP.IdArmazem = ? WHERE ")
                                    + condicao + QStringLiteral(" ORDER BY P.IdProduto"),
                                {armazem, valor});
    if (rs.Eof()) return false;
    // Filled apart and moved into p at the end, so an exception halfway through does not leave the
    // caller with a half-read card.
    Produto r;
    r.IdProduto = rs.Long(QStringLiteral("IdProduto"));
    auto t = [&](const char* n) { return mostrado(rs.Text(QString::fromLatin1(n))); };
    r.RefProduto = t("RefProduto");
    r.DescProduto = t("DescProduto").trimmed();
    r.UnidProduto = t("UnidProduto").trimmed();
    r.ModProduto = t("ModProduto").trimmed();
    r.ObsProduto = t("ObsProduto").trimmed();
    r.ImagemProduto = t("ImagemProduto").trimmed();
    r.CodBarraProduto = t("CodBarraProduto").trimmed();
    r.TextoDocProduto = t("TextoDocProduto").trimmed();
    r.DescUsrProduto = t("DescUsrProduto").trimmed();
    // The four notes are kept with their blanks, unlike most of the texts above.
    for (int i = 0; i < 4; ++i) r.Obs[size_t(i)] = mostrado(rs.Text(QStringLiteral("Obs%1Produto").arg(i + 1)));
    r.ControloUser = t("ControloUser").trimmed();
    r.ControloData = leData(rs.Text(QStringLiteral("ControloData")));
    r.Registo = leData(rs.Text(QStringLiteral("Registo")));
    static const char* pvp[4] = {"PvpProduto", "Pvp1Produto", "Pvp2Produto", "Pvp3Produto"};
    static const char* inc[4] = {"PvpIvaInc", "PvpIvaInc1", "PvpIvaInc2", "PvpIvaInc3"};
    auto flag = [&](const QString& n) { return rs.Long(n) != 0; };
    for (size_t i = 0; i < 4; ++i) {
        r.Pvp[i] = rs.Cur(QString::fromLatin1(pvp[i]));
        r.PvpIvaInc[i] = flag(QString::fromLatin1(inc[i]));
        r.St[i] = flag(QStringLiteral("St%1Produto").arg(i + 1));
    }
    r.Activo = flag(QStringLiteral("ActivoProduto"));
    r.Act = flag(QStringLiteral("ActProduto"));
    r.UsaDesc = flag(QStringLiteral("UsaDescProduto"));
    r.Composto = flag(QStringLiteral("CompostoProduto"));
    r.IdTipoProduto = rs.Long(QStringLiteral("IdTipoProduto"));
    r.IdFamilia = rs.Long(QStringLiteral("IdFamilia"));
    r.IdMarca = rs.Long(QStringLiteral("IdMarca"));
    r.TIva = rs.Cur(QStringLiteral("TIvaProduto"));
    r.CodIIva = t("CodIIvaProduto").trimmed();
    r.Saft = int(rs.Long(QStringLiteral("SaftProduto")));
    r.Interno = int(rs.Long(QStringLiteral("InternoProduto")));
    r.QtExiste = rs.Cur(QStringLiteral("QtExiste"));
    r.QtReservada = rs.Cur(QStringLiteral("QtReservada"));
    r.QtExterior = rs.Cur(QStringLiteral("QtExterior"));
    r.QtStock = rs.Cur(QStringLiteral("QtStockProduto"));
    r.QtRes = rs.Cur(QStringLiteral("QtResProduto"));
    r.QtExt = rs.Cur(QStringLiteral("QtExtProduto"));
    r.Marca = marcaDe(rs);
    p = std::move(r);
    return true;
}

// Builds the answer for a save that was turned down. campo stays empty when no single field of the
// card is to blame, as with a change made at another station.
Gravacao recusa(Resultado r, const QString& mensagem, const QString& campo = {})
{
    Gravacao g;
    g.resultado = r;
    // Another station's change or deletion: what the card read is stale.
    const bool outroPosto = r == Resultado::AlteradoNoutroPosto || r == Resultado::EliminadoNoutroPosto;
    g.falha = platform::Resultado::falha(outroPosto ? platform::Falha::Conflito : platform::Falha::Recusada, mensagem);
    g.campo = campo;
    return g;
}

// The column lengths of the texts the card edits, with the field's name for the message.
struct Limite {
    // Must match a name produced by colunas exactly; an entry with no matching column checks
    // nothing.
    const char* coluna;
    const char* nome;
    // Compared with QString::size(), so it counts UTF-16 units. The apostrophe replacement swaps
    // one character for one and does not alter the length.
    int tamanho;
};
// Gravar checks only the columns listed here, in this order, and reports the first text that is
// too long.
constexpr Limite limites[] = {
    {"RefProduto", "Código", 25},        {"DescProduto", "Descrição", 50},          {"UnidProduto", "Unidade", 10},
    {"ModProduto", "Modelo", 30},
    {"ObsProduto", "Observações", 250},  {"ImagemProduto", "Imagem", 250},          {"CodBarraProduto", "Código de Barras", 25},
    {"DescUsrProduto", "Desc.Int", 50},  {"Obs1Produto", "Obs. 1", 250},            {"Obs2Produto", "Obs. 2", 250},
    {"Obs3Produto", "Obs. 3", 250},      {"Obs4Produto", "Obs. 4", 250},            {"CodIIvaProduto", "Código de Isenção", 10},
    {"ControloUser", "Utilizador", 10},
};

} // namespace

Produto Novo(const QString& codigo, const QString& utilizador, const QDate& dataTrabalho)
{
    const config::ConfigBase& cfg = config::configBase();
    Produto p;
    p.RefProduto = codigo;
    p.ControloUser = utilizador;
    p.ControloData = dataTrabalho;
    p.Registo = dataTrabalho;
    p.Activo = true;
    // Only a setting of exactly 1 turns the flag on; any other number leaves it off.
    p.PvpIvaInc = {cfg.IncIvaPvp == 1, cfg.IncIvaPvp1 == 1, cfg.IncIvaPvp2 == 1, cfg.IncIvaPvp3 == 1};
    p.TIva = cfg.IvaDefault;
    return p;
}

bool Carregar(db::Connection& cn, qint64 id, int armazem, Produto& p)
{
    // The P. prefix is needed because the joined ArmProd also has a product id column, and an
    // unqualified name would be ambiguous.
    return leLinha(cn, QStringLiteral("P.IdProduto = ?"), id, armazem, p);
}

bool CarregarCodigo(db::Connection& cn, const QString& codigo, int armazem, Produto& p)
{
    // The code is brought to its stored form first: trailing blanks cut and apostrophes replaced,
    // as colunas does when it writes the column.
    return leLinha(cn, QStringLiteral("P.RefProduto = ?"), guardado(semFinais(codigo)), armazem, p);
}

bool CodigoEmUso(db::Connection& cn, const QString& codigo, qint64 excepto)
{
    // With excepto 0, the id of a product not yet stored, the check covers the stored products
    // without leaving one out.
    return cn.Existe(QStringLiteral("SELECT 1 FROM Produto WHERE RefProduto = ? AND IdProduto <> ?"),
                     {guardado(semFinais(codigo)), excepto});
}

platform::ResultadoDe<QString> ProximaReferencia(db::Connection& cn, const QString& prefixo)
{
    const QString p = guardado(prefixo);
    // Codes with the prefix are found as a range: for "AB" it runs from "AB" up to, but not
    // including, "AB" followed by U+FFFF.
    db::Recordset rs = p.isEmpty() ? cn.OpenRecordset(QStringLiteral("SELECT MAX(RefProduto) AS R FROM Produto"))
                                   : cn.OpenRecordset(QStringLiteral("SELECT MAX(RefProduto) AS R FROM Produto WHERE RefProduto >= ? AND RefProduto < ?"),
                                                      {p, p + QChar(0xFFFF)});
    // A failed read is not "no such code": the prefix alone would be offered as free.
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("FALHA AO PROCURAR O CÓDIGO SEGUINTE"));
    // MAX over no matching rows yields one row holding NULL, not an empty result. It turns into an
    // empty text here and leads to the answer that the prefix itself is free.
    const QVariant v = rs.Eof() ? QVariant() : rs.Value(QStringLiteral("R"));
    QString alto = mostrado(v.toString());
    while (alto.endsWith(u' ')) alto.chop(1);
    if (alto.isEmpty()) return prefixo;
    // Walks back over the trailing digits; n ends as the length of the part before them. For
    // "P000009" n is 1, leaving "P" and "000009".
    qsizetype n = alto.size();
    while (n > 0 && alto.at(n - 1).isDigit()) --n;
    if (n == alto.size()) return alto + QStringLiteral("1");
    const QString digitos = alto.mid(n);
    const QString seguinte = QString::number(digitos.toULongLong() + 1);
    // The padding restores leading zeros lost in the number: 10 padded to six places is "000010".
    // rightJustified does not cut a longer text, so "A99" grows to "A100".
    return alto.left(n) + seguinte.rightJustified(digitos.size(), QLatin1Char('0'));
}

QStringList LerOpcoes(const QString& notas)
{
    // The ">" must be the very first character. Notes loaded by leLinha are already trimmed, so
    // leading blanks in the column do not hide it.
    if (!notas.startsWith(u'>')) return {};
    QStringList r;
    // "> Sem gelo; Com gelo;" splits into " Sem gelo", " Com gelo" and an empty piece after the
    // last ";". The empty piece is dropped, while a piece of blanks stays as an empty option, so
    // positions in the list survive a write and a read.
    for (const QString& peca : notas.mid(1).split(u';'))
        if (!peca.isEmpty()) r << peca.trimmed(); // blanks only: an empty option
    return r;
}

QString EscreverOpcoes(const QStringList& opcoes)
{
    if (opcoes.isEmpty()) return {};
    QString t = QStringLiteral(">");
    // Each option is closed by ";", the last one too, which is what LerOpcoes splits on. An option
    // must therefore not contain ";" itself, or it would come back as two.
    for (const QString& o : opcoes) t += u' ' + o + u';';
    return t;
}

// valor is assigned only when the text is accepted; after a false the caller still has its old
// amount.
bool LePreco(const QString& texto, int casas, Currency& valor)
{
    QString t = texto.trimmed();
    // A blank field counts as a price of zero, not as an error.
    if (t.isEmpty()) {
        valor = Currency();
        return true;
    }
    // Position of the one separator allowed, -1 until it is met. A sign or a blank inside the text
    // is refused like any other character that is not a digit.
    int sep = -1;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit()) continue;
        if ((c == u',' || c == u'.') && sep < 0) {
            sep = i;
            continue;
        }
        return false;
    }
    // A separator alone has no digits to read.
    if (t.size() == 1 && sep == 0) return false;
    // With casas 2, "12,345" has 6 - 2 - 1 = 3 decimals and is refused; "12,5" has 1 and passes.
    if (sep >= 0 && t.size() - sep - 1 > casas) return false;
    // At most ten characters may stand before the separator, or in the whole text when there is
    // none.
    if ((sep >= 0 ? sep : t.size()) > 10) return false;
    t.replace(u',', u'.');
    valor = Currency::fromText(t);
    return true;
}

Gravacao Gravar(db::Connection& cn, Produto& p, bool novo, const Contexto& ctx)
{
    // What the card holds is checked before anything is written.
    if (p.DescUsrProduto.trimmed().isEmpty()) p.DescUsrProduto = p.DescProduto;
    {
        // Measured on the values as they will be stored, so trailing blanks of the code do not
        // count. This comes after the internal description has been filled in, so a copied
        // description is measured as well. The block ends the life of this list; the one to be
        // written is built again later.
        const auto valores = colunas(p, novo, ctx);
        for (const Limite& l : limites) {
            for (const auto& [k, v] : valores) {
                if (k == QLatin1String(l.coluna) && v.toString().size() > l.tamanho)
                    return recusa(Resultado::TextoLongo,
                                  QStringLiteral("O campo \"%1\" tem %2 caracteres; o máximo é %3.")
                                      .arg(QString::fromUtf8(l.nome))
                                      .arg(v.toString().size())
                                      .arg(l.tamanho),
                                  QString::fromLatin1(l.coluna));
            }
        }
    }
    try {
        // Each refusal below returns before Commit, so nothing of the save is confirmed. The
        // checks run inside the transaction so that they and the write form one unit.
        db::Transaccao tr(cn);
        if (!tr.ok()) cn.throwLastError();
        if (!novo) {
            // The row is locked first (a no-op update), so that two stations saving the same
            // product meet here: the second one finds the first one's mark and is told.
            if (cn.Exec(QStringLiteral("UPDATE Produto SET Registo = Registo WHERE IdProduto = ?"), {p.IdProduto}) <= 0)
                return recusa(Resultado::EliminadoNoutroPosto, QStringLiteral("O produto foi eliminado noutro posto; não foi gravado."));
            bool existe = false;
            // Must come after the locking update: compared earlier, another station could still
            // save between the comparison and the write. The lock sets Registo to its own value,
            // so it does not disturb the mark.
            if (marcaGuardada(cn, p.IdProduto, &existe) != p.Marca)
                return recusa(Resultado::AlteradoNoutroPosto,
                              QStringLiteral("O produto foi alterado noutro posto depois de ser lido; as suas alterações não foram "
                                             "gravadas. Anule para ver os dados actuais."));
        }
        // A zero rate needs an exemption code that exists in TipoIvaIsencao; for any other rate
        // the code is not looked up.
        if (p.TIva.isZero()
            && !cn.Existe(QStringLiteral("SELECT 1 FROM TipoIvaIsencao WHERE CodIIva = ?"), {guardado(p.CodIIva.trimmed())}))
            return recusa(Resultado::IvaSemIsencao, QStringLiteral("Taxa de IVA a zero, tem de indicar o motivo da isenção de IVA."),
                          QStringLiteral("CodIIvaProduto"));
        const QString barras = p.CodBarraProduto.trimmed();
        if (!barras.isEmpty()) {
            const QString b = guardado(barras);
            const qint64 excepto = novo ? 0 : p.IdProduto;
            // The barcode may not equal another product's code, main barcode or additional
            // barcode. The product's own rows are left out by id, so its barcode may be the same
            // as its own code.
            if (cn.Existe(QStringLiteral("SELECT 1 FROM Produto WHERE (RefProduto = ? OR CodBarraProduto = ?) AND IdProduto <> ?"),
                          {b, b, excepto})
                || cn.Existe(QStringLiteral("SELECT 1 FROM ProdutoCodBar WHERE CodBarProduto = ? AND IdProduto <> ?"), {b, excepto}))
                return recusa(Resultado::CodBarrasEmUso, QStringLiteral("Código de Barras indicado está associado a outro produto"),
                              QStringLiteral("CodBarraProduto"));
        }
        // The automatic code is for a new card whose code was left empty: one typed is kept.
        const bool codigoAuto = novo && ctx.codigoAuto && semFinais(p.RefProduto).isEmpty();
        // An empty code skips the duplicate check, and so does an automatic one, which does not
        // exist until the insert has given the id.
        if (!codigoAuto && !semFinais(p.RefProduto).isEmpty() && CodigoEmUso(cn, p.RefProduto, novo ? 0 : p.IdProduto))
            return recusa(Resultado::CodigoEmUso, QStringLiteral("Novo código ja está afecto a outro registo."),
                          QStringLiteral("RefProduto"));
        auto valores = colunas(p, novo, ctx);
        if (novo) {
            // The row goes in before its automatic code is known, because that code is made from
            // the identity returned here.
            const long long id = cn.InsertIdentity(QStringLiteral("Produto"), QStringLiteral("IdProduto"), valores);
            if (id <= 0) cn.throwLastError();
            p.IdProduto = id;
            if (codigoAuto) {
                // The code of the row this save inserted, whatever other stations insert meanwhile.
                p.RefProduto = QStringLiteral("P%1").arg(id, 6, 10, QLatin1Char('0'));
                cn.Exec(QStringLiteral("UPDATE Produto SET RefProduto = ? WHERE IdProduto = ?"), {p.RefProduto, id});
            }
        } else {
            QStringList sets;
            QVariantList params;
            for (const auto& [k, v] : valores) {
                sets << k + QStringLiteral(" = ?");
                params << v;
            }
            // The id must be added last: its "?" is in the WHERE, after those of the SET list.
            params << p.IdProduto;
            cn.Exec(QStringLiteral("UPDATE Produto SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE IdProduto = ?"),
                    params);
            p.ControloData = ctx.dataTrabalho;
        }
        p.RefProduto = semFinais(p.RefProduto);
        bool existe = false;
        // Read back from the row instead of computed from valores, because the mark digests the
        // texts as the database returns them. Doing it before the commit ties it to this save;
        // afterwards another station's change could slip in and be taken for this card's own
        // state.
        const QString marca = marcaGuardada(cn, p.IdProduto, &existe);
        if (!tr.Commit()) cn.throwLastError();
        // Given to the card only once the commit has succeeded; a mark from an unconfirmed write
        // would make the next save look like a conflict.
        p.Marca = marca;
        Gravacao g;
        g.resultado = Resultado::Gravado;
        return g;
    } catch (const std::exception& e) {
        Gravacao g;
        g.resultado = Resultado::Falhou;
        g.falha = db::falhaSob(e, QStringLiteral("FALHA AO GRAVAR OS DADOS"));
        // The insert may already have put an id in p before the failure. Resetting it makes the
        // card a new product again, so it does not point to a row that was not committed.
        if (novo) p.IdProduto = 0;
        return g;
    }
}

CodigoNovo VerificaCodigoNovo(db::Connection& cn, const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return CodigoNovo::Vazio;
    return CodigoEmUso(cn, codigo, 0) ? CodigoNovo::EmUso : CodigoNovo::Aceite;
}

namespace {
// A row in any of these tables blocks the deletion. SemReferencias builds its query from the name,
// so a table added here must have an IdProduto column.
const char* const referencias[] = {"Movimento", "LinhaDocumento", "OrdemFase_In", "OrdemFase_Out", "FolhaFase_In", "FolhaFase_Out"};
// Rows in these tables are deleted together with the product, in this order and by IdProduto, so a
// table added here needs that column as well.
const char* const companheiras[] = {"Produto", "ArmProd", "FornecedorProduto", "ClienteDesconto", "TipoClienteDesconto",
                                    "ProdutoCodbar", "ProdutoLote"};
} // namespace

bool SemReferencias(db::Connection& cn, qint64 id)
{
    // Stops at the first table that holds a row for the product; the rest are not asked.
    for (const char* t : referencias) {
        const QString tabela = QString::fromLatin1(t);
        // Production tables come with their subsystem: a database without them has no such rows.
        if (!cn.TableExists(tabela)) continue;
        if (cn.Existe(QStringLiteral("SELECT 1 FROM ") + tabela + QStringLiteral(" WHERE IdProduto = ?"), {id})) return false;
    }
    return true;
}

QString CompostoComComponente(db::Connection& cn, qint64 id)
{
    // A composition row that names the product as its own component is left out, so it does not
    // block the product's deletion. The row limit is written by the engine object and goes at the
    // end of the statement, after ORDER BY, so the first composite by code is the one reported.
    const db::Recordset r = cn.Query(QStringLiteral("SELECT P.RefProduto, P.DescProduto FROM ProdutoComposto AS C INNER JOIN Produto AS P "
                                                    "ON C.IdProduto = P.IdProduto WHERE C.IdProdutoCompoe = ? AND C.IdProduto <> ? ORDER BY P.RefProduto")
                                         + cn.motor().Limit(1),
                                     {id, id});
    if (r.Eof()) return QString();
    return r.Text(QStringLiteral("RefProduto")).trimmed() + QStringLiteral(" - ") + r.Text(QStringLiteral("DescProduto")).trimmed();
}

QString MensagemComMovimentos() { return QStringLiteral("Produto tem movimento(s) associado(s)."); }

QString MensagemComponente(const QString& composto)
{
    return QStringLiteral("Produto é componente do produto composto %1. Retire-o da composição antes de o eliminar.").arg(composto);
}

platform::Resultado Eliminar(db::Connection& cn, qint64 id, const QString& codigo)
{
    const QString falhou = QStringLiteral("FALHA AO ELIMINAR PRODUTO");
    try {
        db::Transaccao tr(cn);
        // Here the failure is returned directly, without an exception, but it carries the same
        // heading as the errors caught below.
        if (!tr.ok()) return db::falhaSob(cn.ultimaFalha(), falhou);
        // Locked first, and asked again inside the unit: a sale at another station between the
        // operator's question and this deletion is seen here.
        cn.Exec(QStringLiteral("UPDATE Produto SET Registo = Registo WHERE IdProduto = ?"), {id});
        if (!SemReferencias(cn, id)) return platform::Resultado::recusada(MensagemComMovimentos());
        if (const QString composto = CompostoComComponente(cn, id); !composto.isEmpty())
            return platform::Resultado::recusada(MensagemComponente(composto));
        for (const char* t : companheiras) {
            const QString tabela = QString::fromLatin1(t);
            if (!cn.TableExists(tabela)) continue;
            cn.Exec(QStringLiteral("DELETE FROM ") + tabela + QStringLiteral(" WHERE IdProduto = ?"), {id});
        }
        users::clsControloLog log;
        // The log writes through the connection that holds the open transaction, so the audit row
        // and the deletions are confirmed together.
        log.AdoCn = &cn;
        // No removal without its audit row.
        if (const platform::Resultado r = log.LogProduto(2, int(id), Currency(), codigo.left(50), QStringLiteral("Ficha Eliminada")); !r)
            return db::falhaDe(r, falhou + QStringLiteral(": "));
        if (!tr.Commit()) return db::falhaSob(cn.ultimaFalha(), falhou);
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, falhou);
    }
}

// Conditions and params are built side by side: each "?" added to onde needs its value appended at
// the same moment, or later values would shift to the wrong condition. The statement has no ORDER
// BY.
QString SqlLista(const FiltroLista& f, QVariantList& params)
{
    // Familia and TipoProduto are joined so that the group condition can use their descriptions.
    // As left joins they keep products that have no family or type.
    QString sql = QStringLiteral("SELECT P.IdProduto, P.DescProduto FROM Produto AS P "
                                 "LEFT JOIN Familia AS F ON P.IdFamilia = F.IdFamilia "
                                 "LEFT JOIN TipoProduto AS T ON P.IdTipoProduto = T.IdTipoProduto");
    QStringList onde;
    static const QStringList campos = {QStringLiteral("DescTipoProduto"), QStringLiteral("DescFamilia"), QStringLiteral("Obs1Produto"),
                                       QStringLiteral("Obs2Produto"),     QStringLiteral("Obs3Produto"), QStringLiteral("Obs4Produto")};
    // The group field is one of the known columns, never a text from outside.
    if (campos.contains(f.campoGrupo, Qt::CaseInsensitive) && !f.valorGrupo.isEmpty()) {
        onde << f.campoGrupo + QStringLiteral(" = ?");
        // Values offered by ValoresGrupo were turned back to apostrophes for display, so the
        // stored form has to be restored before comparing.
        params << guardado(f.valorGrupo);
    }
    const QString inicio = guardado(f.inicio.trimmed());
    if (!inicio.isEmpty()) {
        // A range on the description's index: what begins with the typed text, in the
        // engine's own folding of letter case.
        onde << QStringLiteral("P.DescProduto >= ? AND P.DescProduto < ?");
        // Typing "Caf" binds "Caf" and "Caf" followed by U+FFFF, which takes in the descriptions
        // that begin with those letters.
        params << inicio << inicio + QChar(0xFFFF);
    }
    if (f.pesquisaActiva) {
        onde << QStringLiteral("P.DescProduto LIKE ?");
        params << QStringLiteral("%") + guardado(f.pesquisa.trimmed()) + QStringLiteral("%");
    }
    if (!f.filtroVista.trimmed().isEmpty()) onde << f.filtroVista.trimmed();
    // The parts are joined with AND, so each filter narrows the others; with none, the statement
    // lists all products.
    if (!onde.isEmpty()) sql += QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));
    return sql;
}

// campo enters the SQL text only after matching one of the known names, ignoring case. An unknown
// field gives an empty list without touching the database.
platform::ResultadoDe<QStringList> ValoresGrupo(db::Connection& cn, const QString& campo)
{
    QString sql;
    if (campo.compare(QStringLiteral("DescTipoProduto"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("SELECT DescTipoProduto AS V FROM TipoProduto ORDER BY DescTipoProduto");
    else if (campo.compare(QStringLiteral("DescFamilia"), Qt::CaseInsensitive) == 0)
        sql = QStringLiteral("SELECT DescFamilia AS V FROM Familia ORDER BY DescFamilia");
    else if (QStringList{"Obs1Produto", "Obs2Produto", "Obs3Produto", "Obs4Produto"}.contains(campo, Qt::CaseInsensitive))
        sql = QStringLiteral("SELECT DISTINCT %1 AS V FROM Produto WHERE %1 IS NOT NULL AND TRIM(%1) <> '' ORDER BY %1").arg(campo);
    else
        return QStringList();
    QStringList r;
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("FALHA AO PREPARAR LISTA DE DADOS"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString v = mostrado(rs.Text(QStringLiteral("V")));
        // Blank values are dropped, but the others keep their outer blanks, because SqlLista
        // compares the chosen value with "=" against the stored text.
        if (!v.trimmed().isEmpty()) r << v;
    }
    return r;
}

} // namespace FichaProduto
