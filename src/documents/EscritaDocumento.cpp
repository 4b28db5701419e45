/*
 * Writes a document's header, lines and totals to the database, reads stored rows back into the
 * same structures, and finds out whether a commit whose answer was lost took effect. The header's
 * insert gives back the new id; the lines follow in grouped inserts, or travel with the header in
 * one round trip when the engine and the lines' shape allow it. Writes compare the rows stored
 * with the rows sent and throw db::DbError when they differ. The lookup after a lost commit waits
 * for the old server session to end before it trusts what it reads, then tells the connection the
 * outcome.
 */
#include "documents/EscritaDocumento.h"

#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "db/TipoFalha.h"
#include <QScopeGuard>
#include <QThread>
#include <chrono>

#include <QStringList>

#include <algorithm>

using db::valorData;
using db::valorTexto;
using db::valorTextoMax;

namespace documento {

namespace {

// Holds the amount in the variant as a Currency, so binding it takes no detour through double or
// text here.
QVariant moeda(Currency v) { return QVariant::fromValue(v); }

// Column names of the four rate slots, by index: slot k of the arrays in Totais is column k + 1.
// The insert, the update and the read share these tables, so a slot cannot land under another
// number in one of them.
const char* const kIva[4] = {"Iva1", "Iva2", "Iva3", "Iva4"};
const char* const kIncIva[4] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
const char* const kValIva[4] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};

// idLiteral: the header's id spelt in the statement (its identity's currval) instead of bound.
db::Insercao linhaInsercao(qint32 id, const Linha& l, bool soValores, const QString& idLiteral = {})
{
    db::Insercao r;
    // Set for the second and later rows of a statement, from which only the parameters are used;
    // the text comes from the first row. The calls below must therefore run in the same order for
    // every row, or values would slide under the wrong columns.
    r.soValores = soValores;
    // With a literal the id argument goes unused, which is why insereCabecalho can pass 0 before
    // the header has an id.
    if (idLiteral.isEmpty()) r.par("IDDocumento", qlonglong(id));
    else r.lit("IDDocumento", idLiteral);
    r.par("IDProduto", l.IdProduto);
    r.par("TipoCalUniLinhadoc", l.TipoCalUniLinhadoc);
    r.par("RefProduto", valorTexto(l.RefProduto));
    r.par("DesProduto", valorTextoMax(l.DesProduto, 50));
    r.par("QuantLinhaDoc", l.QuantLinhaDoc);
    // Stored as 0 whatever line is being written. linhaDe does not read this column, nor
    // ProcLinhaDoc below, so a line read back and inserted again starts both from 0.
    r.lit("QuantGastaLinhaDoc", QStringLiteral("0"));
    r.par("UnidLinhaDoc", valorTextoMax(l.UnidLinhaDoc, 10));
    r.par("PVPLinhadoc", moeda(l.PVPLinhadoc));
    r.par("Desc1LinhaDoc", moeda(l.Desc1LinhaDoc));
    r.par("Desc2LinhaDoc", moeda(l.Desc2LinhaDoc));
    r.par("ValDesc1LinhaDoc", moeda(l.ValDesc1LinhaDoc));
    r.par("ValDesc2LinhaDoc", moeda(l.ValDesc2LinhaDoc));
    r.par("IvaLinhaDoc", moeda(l.IvaLinhaDoc));
    r.par("IliquidoLinhaDoc", moeda(l.IliquidoLinhaDoc));
    r.par("NumLinhaDoc", l.NumLinhaDoc);
    r.par("LiquidoLinhaDoc", moeda(l.LiquidoLinhaDoc));
    r.par("IvaIncLinhaDoc", l.IvaIncLinhaDoc);
    r.par("TotIvaLinhaDoc", moeda(l.TotIvaLinhaDoc));
    r.par("TotDescLinhaDoc", moeda(l.TotDescLinhaDoc));
    r.par("PVPRefLinhaDoc", l.PVPRefLinhaDoc);
    r.par("NumElemLinhaDoc", l.NumElemLinhaDoc);
    r.par("DescElemLinhaDoc", valorTextoMax(l.DescElemLinhaDoc, 20));
    r.par("DimXLinhaDoc", l.DimXLinhaDoc);
    r.par("DimYLinhaDoc", l.DimYLinhaDoc);
    r.par("DimZLinhaDoc", l.DimZLinhaDoc);
    r.par("IdDocOrigem", l.IdDocOrigem);
    r.par("IdLinOrigem", l.IdLinOrigem);
    r.par("QtProcOrigem", l.QtProcOrigem);
    r.par("LinProcOrigem", l.LinProcOrigem);
    r.par("DescDocOrigem", valorTextoMax(l.DescDocOrigem, 30));
    r.par("FoiResLinhaDoc", l.FoiResLinhaDoc);
    r.par("DtLimiteEncLinhaDoc", valorData(l.DtLimiteEncLinhaDoc));
    r.lit("ProcLinhaDoc", QStringLiteral("0"));
    r.par("IdArmazemLinhaDoc", l.IdArmazemLinhaDoc);
    r.par("VolumeLinhaDoc", valorTextoMax(l.VolumeLinhaDoc, 20));
    r.par("ObsLinhaDoc", valorTextoMax(l.ObsLinhaDoc, 250));
    r.par("ControloUser", valorTexto(l.ControloUser));
    r.par("ControloData", valorData(l.ControloData));
    r.par("Registo", valorData(l.Registo));
    r.par("PvpLinhaDocMd", moeda(l.PvpLinhaDocMd));
    r.par("IliquidoLinhaDocMd", moeda(l.IliquidoLinhaDocMd));
    r.par("LiquidoLinhaDocMd", moeda(l.LiquidoLinhaDocMd));
    r.par("TotIvaLinhaDocMd", moeda(l.TotIvaLinhaDocMd));
    r.par("TotDescLinhaDocMd", moeda(l.TotDescLinhaDocMd));
    r.par("ValDesc1LinhaDocMd", moeda(l.ValDesc1LinhaDocMd));
    r.par("ValDesc2LinhaDocMd", moeda(l.ValDesc2LinhaDocMd));
    r.par("ComiLinhaDoc", moeda(l.ComiLinhaDoc));
    r.par("ValComiLinhaDoc", moeda(l.ValComiLinhaDoc));
    r.par("QtRealLinhaDoc", l.QtRealLinhaDoc);
    r.par("FactorLinhaDoc", l.FactorLinhaDoc);
    r.par("AEspLinhaDoc", l.AEspLinhaDoc);
    r.par("IdLote", l.IdLote);
    r.par("IdMotivoLinhaDoc", l.IdMotivoLinhaDoc);
    r.par("D3LinhaDoc", moeda(l.D3LinhaDoc));
    r.par("D4LinhaDoc", moeda(l.D4LinhaDoc));
    r.par("D5LinhaDoc", moeda(l.D5LinhaDoc));
    // Without a code the column is left out and the database's default stands; a code that is set
    // but empty is still written. A column added under a condition here needs its own bit in
    // formaLinha, or rows with different columns would share one statement.
    if (l.CodIIvaLinhaDoc) r.par("CodIIvaLinhaDoc", valorTexto(l.CodIIvaLinhaDoc->trimmed()));
    if (const auto& k = l.copia) {
        r.par("PvpAssLinhaDoc", moeda(k->PvpAssLinhaDoc));
        r.par("CustosAdicLinhaDoc", moeda(k->CustosAdicLinhaDoc));
        r.par("QtAssLinhaDoc", k->QtAssLinhaDoc);
        r.par("TipoOrigem", k->TipoOrigem);
        r.par("IdRefLinhaDoc", k->IdRefLinhaDoc);
        r.par("TipoRefLinhaDoc", k->TipoRefLinhaDoc);
        r.par("IdAssLinhaDoc", k->IdAssLinhaDoc);
        r.par("IdCCustoLinhaDoc", k->IdCCustoLinhaDoc);
    }
    return r;
}

// The columns a line's insert carries beyond the fixed ones: rows of one statement share them.
int formaLinha(const Linha& l) { return (l.CodIIvaLinhaDoc ? 1 : 0) | (l.copia ? 2 : 0); }

// Read back from a stored row: NULL reads as the writer's own default.
QDate dataDe(const db::Recordset& rs, const char* c)
{
    // Only the first ten characters are parsed, so a time after the date does not matter. Text
    // that is not in year-month-day form goes to the recordset's own date conversion instead.
    const QString t = rs.Text(QString::fromLatin1(c)).trimmed();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : rs.Date(QString::fromLatin1(c)).date();
}
QString textoDe(const db::Recordset& rs, const char* c) { return rs.Text(QString::fromLatin1(c)).trimmed(); }
qint64 inteiroDe(const db::Recordset& rs, const char* c) { return rs.Long(QString::fromLatin1(c)); }
Currency moedaDe(const db::Recordset& rs, const char* c) { return rs.Cur(QString::fromLatin1(c)); }
bool nulo(const db::Recordset& rs, const char* c) { return rs.IsNull(QString::fromLatin1(c)); }

} // namespace

void Totais::calculaEuros()
{
    // TotDoc must already be set. With MoedaBase 1 it is divided by 200.482 and rounded to two
    // places, halves to even: 1000.00 gives 4.98798, stored as 4.99. With another base the amount
    // is copied unchanged.
    TotDocEuros = config::empresa().MoedaBase == 1
                      ? platform::arredonda(Currency::fromDouble(TotDoc.toDouble() / 200.482), 2, platform::Rounding::HalfEven)
                      : TotDoc;
}

void Totais::doResumo(Currency desconto)
{
    // Rebuilds the totals from the rate slots and the discount given; the Md totals are not
    // touched. With rates 23 and 6, bases 100 and 50, VAT 23 and 3, two empty slots and a discount
    // of 10, TotIva is 26, TotDoc 176 and TotIli 160.
    Currency bases, iva;
    for (int k = 0; k < 4; ++k) {
        // A negative rate marks an empty slot, whose base and VAT are ignored. Rate 0 is a real
        // slot and its base counts.
        if (Iva[k] < Currency()) continue;
        bases += IncIva[k];
        iva += ValIva[k];
    }
    TotDesc = desconto;
    TotIva = iva;
    TotDoc = bases + iva;
    // The slots' bases are already net of discount, so the amount before discount is found by
    // adding it back.
    TotIli = bases + desconto;
    // Has to come last, as it works from the TotDoc set just above.
    calculaEuros();
}

namespace {

// The most rows one insert carries, and so also the most lines that can travel with the header.
// Forty lines of one shape go as 16, 16 and 8.
constexpr size_t kLinhasPorInstrucao = 16;

// One statement of lines [i, fim) of one shape; comIds: their ids and numbers come back.
struct InstrucaoLinhas {
    // The text has marks for every row of the group; params holds their values row after row, in
    // the same order.
    QString sql;
    QVariantList params;
};
InstrucaoLinhas instrucaoLinhas(qint32 idDocumento, const std::vector<Linha>& linhas, size_t i, size_t fim, bool comIds, const QString& idLiteral = {})
{
    // The range must hold at least one line, since the first one supplies the statement's columns
    // and text; fim - i tells it how many rows to spell.
    const db::Insercao primeira = linhaInsercao(idDocumento, linhas[i], false, idLiteral);
    InstrucaoLinhas r{primeira.sql(QStringLiteral("LinhaDocumento"), int(fim - i)), primeira.params};
    // Later rows add only their values. They must have the first row's shape: a line with an
    // exemption code among lines without one would bring one value too many.
    for (size_t k = i + 1; k < fim; ++k) r.params += linhaInsercao(idDocumento, linhas[k], true, idLiteral).params;
    // The order of these two columns matters: confereLinhas reads the id at position 0 and the
    // line number at position 1. The casts fix their types whatever the table declares.
    if (comIds) r.sql += QStringLiteral(" RETURNING CAST(IdLinhaDoc AS BIGINT), CAST(NumLinhaDoc AS BIGINT)");
    return r;
}

// The rows stored must be the rows sent; with ids, each line's id from the rows that came
// back, told apart by their number, as neither engine promises the order of what it returns.
void confereLinhas(const std::vector<Linha>& linhas, size_t i, size_t fim, db::Recordset* rs, long long n, std::vector<qint32>* ids)
{
    // The match rests on NumLinhaDoc being distinct within the group. ids must already be as long
    // as linhas, because it is written by index, and a line with no row coming back keeps the 0
    // its caller put there.
    if (rs && ids) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const qint64 numero = rs->Value(1).toLongLong();
            for (size_t j = i; j < fim; ++j)
                if (linhas[j].NumLinhaDoc == numero) (*ids)[j] = qint32(rs->Value(0).toLongLong());
        }
    }
    // n is the count of rows returned when ids are asked for, else the count the insert reported.
    // The ids are filled before this test, so after a throw they are not to be used.
    if (n != qint64(fim - i))
        throw db::DbError(-1, QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.\rEfectue a gravação posteriormente."));
}

} // namespace

bool linhasComCabecalho(const db::Connection& cn, const std::vector<Linha>& linhas)
{
    // The lines must fit in a single statement to go with the header: at least one, no more than
    // kLinhasPorInstrucao, and all of one shape. Seventeen lines, or two where only one has its
    // own exemption code, go separately through insereLinhas.
    return !linhas.empty() && cn.motor().EscritasNumaInstrucao() && linhas.size() <= kLinhasPorInstrucao
           && std::all_of(linhas.begin(), linhas.end(), [&](const Linha& l) { return formaLinha(l) == formaLinha(linhas.front()); });
}

// PostgreSQL only. currval belongs to the session, so headers inserted meanwhile by others do not
// change it, but it fails in a session that has not yet drawn a value from the sequence.
QString novoCabecalho() { return QStringLiteral("currval(pg_get_serial_sequence('documento', 'iddocumento'))"); }

// Inserts the header and returns its id. When juntas names lines that linhasComCabecalho accepts,
// they are written in the same round trip and escritas is set; otherwise only the header is stored
// and the lines remain for the caller to insert. A batch that broke off in a statement of depois
// returns 0, which is no id.
qint32 insereCabecalho(db::Connection& cn, const Cabecalho& c, LinhasJuntas* juntas)
{
    const Totais& t = c.totais;
    db::Insercao h;
    h.par("TipoDestDocumento", c.TipoDestDocumento);
    h.par("NumDocumento", c.NumDocumento);
    h.par("TxtNumDocumento", valorTextoMax(c.TxtNumDocumento, 50));
    h.par("IDTipoDoc", c.IdTipoDoc);
    h.par("IDEntidade", c.IdEntidade);
    h.par("NomeCliente", valorTextoMax(c.NomeCliente, 50));
    h.par("MoradaCliente", valorTextoMax(c.MoradaCliente, 50));
    h.par("LocalidadeCliente", valorTextoMax(c.LocalidadeCliente, 50));
    h.par("CPostalCliente", valorTextoMax(c.CPostalCliente, 50));
    h.par("NContribuinteCliente", valorTextoMax(c.NContribuinteCliente, 11));
    h.par("DataEmiDocumento", valorData(c.DataEmiDocumento));
    h.par("DataVencDocumento", valorData(c.DataVencDocumento));
    h.par("LocalCarga", valorTextoMax(c.LocalCarga, 50));
    h.par("DataCarga", valorData(c.DataCarga));
    // With the server's time in use, HoraCarga and HoraDescarga of the structure are ignored.
    // Otherwise their first five characters are stored, so 09:30:15 becomes 09:30.
    const bool horaServidor = c.horaDoServidor && !cn.motor().isSQLite();
    if (horaServidor) h.lit("HoraCarga", cn.motor().HoraServidorTexto());
    else h.par("HoraCarga", c.HoraCarga.left(5));
    h.par("LocalDescarga", valorTextoMax(c.LocalDescarga, 50));
    h.par("DataDescarga", valorData(c.DataDescarga));
    if (horaServidor) h.lit("HoraDescarga", cn.motor().HoraServidorTexto());
    else h.par("HoraDescarga", c.HoraDescarga.left(5));
    h.par("DescPagDocumento", valorTextoMax(c.DescPagDocumento, 50));
    h.par("NDiasPagDocumento", c.NDiasPagDocumento);
    h.par("Facturado", c.Facturado);
    h.par("TotIli", moeda(t.TotIli));
    h.par("TotDesc", moeda(t.TotDesc));
    h.par("TotIva", moeda(t.TotIva));
    h.par("TotDoc", moeda(t.TotDoc));
    h.par("TotDocEuros", moeda(t.TotDocEuros));
    // Empty slots are written too, with their negative rate. One read from a NULL by cabecalhoDe
    // is therefore stored as a negative rate in the new row, not as NULL.
    for (int k = 0; k < 4; ++k) h.par(kIva[k], moeda(t.Iva[k]));
    for (int k = 0; k < 4; ++k) h.par(kIncIva[k], moeda(t.IncIva[k]));
    for (int k = 0; k < 4; ++k) h.par(kValIva[k], moeda(t.ValIva[k]));
    h.par("TipoPvpDocumento", c.TipoPvpDocumento);
    h.par("TipoDescDocumento", c.TipoDescDocumento);
    h.par("MeioExpDocumento", valorTextoMax(c.MeioExpDocumento, 100));
    h.par("IsentoIva", c.IsentoIva);
    h.par("MercCEEDoc", c.MercCEEDoc);
    h.par("ValDesc1", moeda(c.ValDesc1));
    h.par("ValDesc2", moeda(c.ValDesc2));
    h.par("MoedaDocumento", c.MoedaDocumento);
    h.par("RefExtDocumento", valorTextoMax(c.RefExtDocumento, 50));
    h.par("RefIntDocumento", valorTextoMax(c.RefIntDocumento, 50));
    h.par("ControloUser", valorTexto(c.ControloUser));
    h.par("ControloData", valorData(c.ControloData));
    h.par("Registo", valorData(c.Registo));
    h.par("PesoTotDoc", moeda(c.PesoTotDoc));
    h.par("AreaTotDoc", moeda(c.AreaTotDoc));
    h.par("VolTotDoc", moeda(c.VolTotDoc));
    h.par("NVolumeDoc", moeda(c.NVolumeDoc));
    h.par("ObsDoc", valorTextoMax(c.ObsDoc, 250));
    h.par("IdArmazemRef", c.IdArmazemRef);
    h.par("IdVendedor", c.IdVendedor);
    // These flags, and the two set the same way below, start at 0 even for a header copied from a
    // stored one; cabecalhoDe does not read them.
    for (const char* col : {"ImportDoc", "ExportDoc"}) h.lit(col, QStringLiteral("0"));
    h.par("CalculoIvaDoc", c.CalculoIvaDoc);
    for (const char* col : {"IntegradoDoc", "PrintDoc"}) h.lit(col, QStringLiteral("0"));
    h.par("CambioDocumento", c.CambioDocumento);
    h.par("IdMoedaDocumento", c.IdMoedaDocumento);
    h.par("TotIliMd", moeda(t.TotIliMd));
    h.par("TotDescMd", moeda(t.TotDescMd));
    h.par("TotIvaMd", moeda(t.TotIvaMd));
    h.par("TotDocMd", moeda(t.TotDocMd));
    // Builds the column name from the slot's index: k = 2 gives IncIva3Md.
    for (int k = 0; k < 4; ++k) h.par(QByteArray("IncIva").append(char('1' + k)).append("Md").constData(), moeda(t.IncIvaMd[k]));
    for (int k = 0; k < 4; ++k) h.par(QByteArray("ValIva").append(char('1' + k)).append("Md").constData(), moeda(t.ValIvaMd[k]));
    h.par("NumSeqEntidadeDoc", c.NumSeqEntidadeDoc);
    h.par("TotOutrosDesc", moeda(t.TotOutrosDesc));
    h.par("TotOutrosDescMd", moeda(t.TotOutrosDescMd));
    h.par("ST1Doc", c.ST1Doc);
    // From here a value that is not set leaves its column out, so the database's default applies.
    // The header is a row on its own, so unlike the lines its set of columns may vary freely.
    if (c.CodPaisDocumento) h.par("CodPaisDocumento", valorTextoMax(*c.CodPaisDocumento, 5));
    if (c.CodIIvaDocumento) h.par("CodIIvaDocumento", valorTextoMax(*c.CodIIvaDocumento, 10));
    if (c.IdSessao) h.par("IdSessao", *c.IdSessao);
    if (c.IdFornecedor) h.par("IdFornecedor", *c.IdFornecedor);
    if (c.AnoMesDoc) h.par("AnoMesDoc", *c.AnoMesDoc);
    if (c.NumeroMesDoc) h.par("NumeroMesDoc", *c.NumeroMesDoc);
    if (c.IdRefDocumento) h.par("IdRefDocumento", *c.IdRefDocumento);
    if (c.TotalComiDoc) h.par("TotalComiDoc", moeda(*c.TotalComiDoc));
    if (c.PagasComiDoc) h.par("PagasComiDoc", moeda(*c.PagasComiDoc));
    // A date that is not valid counts as not set, which is why these three need no optional.
    if (c.DataDisp1Documento.isValid()) h.par("DataDisp1Documento", valorData(c.DataDisp1Documento));
    if (c.DataDisp2Documento.isValid()) h.par("DataDisp2Documento", valorData(c.DataDisp2Documento));
    if (c.DataDocumento.isValid()) h.par("DataDocumento", valorData(c.DataDocumento));
    if (const auto& k = c.copia) {
        h.par("TotDescFinDoc", moeda(k->TotDescFinDoc));
        h.par("TotIvaFinDoc", moeda(k->TotIvaFinDoc));
        h.par("PDescFinDoc", moeda(k->PDescFinDoc));
        h.par("TotDescFinDocMd", moeda(k->TotDescFinDocMd));
        h.par("TotIvaFinDocMd", moeda(k->TotIvaFinDocMd));
        h.par("IdRetDoc", k->IdRetDoc);
        h.par("ValRetDoc", moeda(k->ValRetDoc));
        h.par("BaseRetDoc", moeda(k->BaseRetDoc));
        // Stored only when there is one, so a NULL that was read back as empty text is not written
        // as an empty code.
        if (!k->CAEDocumento.isEmpty()) h.par("CAEDocumento", valorTextoMax(k->CAEDocumento, 10));
    }
    h.lit("InsertDate", cn.motor().Agora());
    // The new row's id comes back with the insert (both engines know RETURNING), of a fixed
    // type: kept prepared on PostgreSQL.
    const QString sql =
        h.sql(QStringLiteral("Documento")) + QStringLiteral(" RETURNING ") + cn.motor().ColunaFixa(QStringLiteral("IDDocumento"), 3, QStringLiteral("IDDocumento"));
    // Shared by both ways of inserting: anything but exactly one returned row means that there is
    // no header to attach lines to, so it throws.
    const auto idDe = [](const db::Recordset& rs) {
        if (rs.RecordCount() != 1) throw db::DbError(-1, QStringLiteral("Documentos nao foi inserido."));
        return qint32(rs.Long(QStringLiteral("IDDocumento")));
    };
    const std::vector<Linha>* ls = juntas ? juntas->linhas : nullptr;
    if (ls && linhasComCabecalho(cn, *ls)) {
        // The identity's value this session took last, the header's: the lines need no answer.
        // Looked up once for all of them (the sequence's lookup by name costs a catalog scan).
        InstrucaoLinhas l = instrucaoLinhas(0, *ls, 0, ls->size(), juntas->ids != nullptr, QStringLiteral("(SELECT Id FROM h)"));
        // The expression goes in front of the insert, whose rows each refer to h. It holds the
        // right id only if this statement runs after the header's insert, in the same session.
        l.sql.prepend(QStringLiteral("WITH h AS MATERIALIZED (SELECT ") + novoCabecalho() + QStringLiteral(" AS Id) "));
        db::Recordset cab, linhas;
        std::vector<long long> n;
        // Sized and zeroed before sending, as confereLinhas writes into it by index.
        if (juntas->ids) juntas->ids->assign(ls->size(), 0);
        try {
            // Header first, lines second: the lines' id depends on it, and n[1] below is read as
            // the lines' count. Where depois is given it sends both ahead of its own statements,
            // and ouvido keeps what it answers.
            const std::vector<db::Connection::Instrucao> juntos{{sql, h.params, &cab, true}, {l.sql, l.params, juntas->ids ? &linhas : nullptr, true}};
            if (juntas->depois) juntas->ouvido = juntas->depois->enviaDepoisDe(cn, juntos, n);
            else n = cn.ExecLote(juntos);
        } catch (const db::DbError& e) {
            // Tells the caller which of the two inserts was refused, by comparing the failed
            // statement's text with the lines' one; the error itself goes on unchanged.
            juntas->falharam = e.sql() == l.sql;
            throw;
        }
        // The round trip failed past the header and the lines (a later statement of it, or the
        // connection lost under one): no count came back for them, and the unit is gone. A
        // statement of another owner's that failed is told in its owner's words (ouvido).
        if (n.size() < 2) {
            // The cause is then in ouvido, for the caller to report. In the other cases the
            // connection's own error is thrown, so execution never gets past here with fewer than
            // two counts.
            if (juntas->depois && !juntas->ouvido) return 0;
            cn.throwLastError();
        }
        const qint32 novo = idDe(cab);
        // Raised before the check and lowered after it, so that a throw from confereLinhas leaves
        // the failure marked as the lines' and not the header's.
        juntas->falharam = true;
        confereLinhas(*ls, 0, ls->size(), juntas->ids ? &linhas : nullptr, n[1], juntas->ids);
        juntas->falharam = false;
        // Set only once the count has matched. A caller that then called insereLinhas as well
        // would store the lines twice.
        juntas->escritas = true;
        return novo;
    }
    // Header alone: escritas is left as it was, so the caller can tell that the lines are still to
    // be inserted.
    const db::Recordset rs = cn.OpenRecordsetFixa(sql, h.params);
    if (!rs.ok()) cn.throwLastError(); // with the kind the connection gave it
    return idDe(rs);
}

// Inserts the lines in runs of neighbours with the same shape, keeping their order. Shapes 0, 0,
// 2, 0 take three statements: the first two lines, the third, the fourth. With no lines nothing is
// sent. A failure in a later run throws with the earlier runs already sent, so undoing them rests
// on the caller's transaction.
void insereLinhas(db::Connection& cn, qint32 idDocumento, const std::vector<Linha>& linhas, std::vector<qint32>* ids)
{
    // Drops what the vector held and gives each line a place, 0 until its id is known.
    if (ids) ids->assign(linhas.size(), 0);
    // Several lines a statement, in their order (the ids follow it): one round trip for a
    // usual document. Rows of one statement have the columns of its first.
    size_t i = 0;
    while (i < linhas.size()) {
        const int forma = formaLinha(linhas[i]);
        // The line at i matches its own shape, so fim ends at least one past i and the outer loop
        // moves forward each time.
        size_t fim = i;
        while (fim < linhas.size() && fim - i < kLinhasPorInstrucao && formaLinha(linhas[fim]) == forma) ++fim;
        const InstrucaoLinhas l = instrucaoLinhas(idDocumento, linhas, i, fim, ids != nullptr);
        if (ids) {
            // Cast columns: a fixed shape, kept prepared on PostgreSQL.
            db::Recordset rs = cn.QueryFixa(l.sql, l.params);
            if (!rs.ok()) cn.throwLastError();
            confereLinhas(linhas, i, fim, &rs, rs.RecordCount(), ids);
        } else {
            // No ids wanted, so nothing is returned by the insert and the count comes from the
            // statement itself; a negative one means that it failed.
            const long long n = cn.Execute(l.sql, l.params);
            if (n < 0) cn.throwLastError();
            confereLinhas(linhas, i, fim, nullptr, n, nullptr);
        }
        i = fim;
    }
}

// Reads the row the recordset stands on, without moving it. What is not read, such as
// horaDoServidor, keeps its initial value. The result can go back to insereCabecalho to store a
// copy, so nullable columns are kept apart from zero or empty where that insert makes a difference
// between them.
Cabecalho cabecalhoDe(const db::Recordset& rs)
{
    Cabecalho c;
    c.TipoDestDocumento = inteiroDe(rs, "TipoDestDocumento");
    c.NumDocumento = inteiroDe(rs, "NumDocumento");
    c.IdTipoDoc = inteiroDe(rs, "IdTipoDoc");
    c.IdEntidade = inteiroDe(rs, "IdEntidade");
    c.TxtNumDocumento = textoDe(rs, "TxtNumDocumento");
    c.NomeCliente = textoDe(rs, "NomeCliente");
    c.MoradaCliente = textoDe(rs, "MoradaCliente");
    c.LocalidadeCliente = textoDe(rs, "LocalidadeCliente");
    c.CPostalCliente = textoDe(rs, "CPostalCliente");
    c.NContribuinteCliente = textoDe(rs, "NContribuinteCliente");
    c.DataEmiDocumento = dataDe(rs, "DataEmiDocumento");
    c.DataVencDocumento = dataDe(rs, "DataVencDocumento");
    c.DataCarga = dataDe(rs, "DataCarga");
    c.DataDescarga = dataDe(rs, "DataDescarga");
    c.LocalCarga = textoDe(rs, "LocalCarga");
    c.HoraCarga = textoDe(rs, "HoraCarga");
    c.LocalDescarga = textoDe(rs, "LocalDescarga");
    c.HoraDescarga = textoDe(rs, "HoraDescarga");
    c.DescPagDocumento = textoDe(rs, "DescPagDocumento");
    c.NDiasPagDocumento = inteiroDe(rs, "NDiasPagDocumento");
    c.Facturado = inteiroDe(rs, "Facturado");
    Totais& t = c.totais;
    t.TotIli = moedaDe(rs, "TotIli");
    t.TotDesc = moedaDe(rs, "TotDesc");
    t.TotIva = moedaDe(rs, "TotIva");
    t.TotDoc = moedaDe(rs, "TotDoc");
    t.TotDocEuros = moedaDe(rs, "TotDocEuros");
    for (int k = 0; k < 4; ++k) {
        // A NULL rate becomes a negative one, which doResumo skips. Read as 0 it would pass for a
        // slot at rate zero, and its base would enter the totals.
        t.Iva[k] = nulo(rs, kIva[k]) ? Currency(-1) : moedaDe(rs, kIva[k]);
        t.IncIva[k] = moedaDe(rs, kIncIva[k]);
        t.ValIva[k] = moedaDe(rs, kValIva[k]);
        t.IncIvaMd[k] = moedaDe(rs, QByteArray("IncIva").append(char('1' + k)).append("Md").constData());
        t.ValIvaMd[k] = moedaDe(rs, QByteArray("ValIva").append(char('1' + k)).append("Md").constData());
    }
    t.TotIliMd = moedaDe(rs, "TotIliMd");
    t.TotDescMd = moedaDe(rs, "TotDescMd");
    t.TotIvaMd = moedaDe(rs, "TotIvaMd");
    t.TotDocMd = moedaDe(rs, "TotDocMd");
    t.TotOutrosDesc = moedaDe(rs, "TotOutrosDesc");
    t.TotOutrosDescMd = moedaDe(rs, "TotOutrosDescMd");
    c.TipoPvpDocumento = inteiroDe(rs, "TipoPvpDocumento");
    c.TipoDescDocumento = inteiroDe(rs, "TipoDescDocumento");
    c.IsentoIva = inteiroDe(rs, "IsentoIva");
    c.MercCEEDoc = inteiroDe(rs, "MercCEEDoc");
    c.MoedaDocumento = inteiroDe(rs, "MoedaDocumento");
    c.MeioExpDocumento = textoDe(rs, "MeioExpDocumento");
    c.ValDesc1 = moedaDe(rs, "ValDesc1");
    c.ValDesc2 = moedaDe(rs, "ValDesc2");
    c.RefExtDocumento = textoDe(rs, "RefExtDocumento");
    c.RefIntDocumento = textoDe(rs, "RefIntDocumento");
    c.ControloUser = textoDe(rs, "ControloUser");
    c.ControloData = dataDe(rs, "ControloData");
    c.Registo = dataDe(rs, "Registo");
    c.PesoTotDoc = moedaDe(rs, "PesoTotDoc");
    c.AreaTotDoc = moedaDe(rs, "AreaTotDoc");
    c.VolTotDoc = moedaDe(rs, "VolTotDoc");
    c.NVolumeDoc = moedaDe(rs, "NVolumeDoc");
    // Taken without the trimming of textoDe, so spaces and line breaks at either end of the remark
    // survive.
    c.ObsDoc = rs.Text(QStringLiteral("ObsDoc"));
    c.IdArmazemRef = inteiroDe(rs, "IdArmazemRef");
    c.IdVendedor = inteiroDe(rs, "IdVendedor");
    c.CalculoIvaDoc = inteiroDe(rs, "CalculoIvaDoc");
    c.IdMoedaDocumento = inteiroDe(rs, "IdMoedaDocumento");
    c.NumSeqEntidadeDoc = inteiroDe(rs, "NumSeqEntidadeDoc");
    c.ST1Doc = inteiroDe(rs, "ST1Doc");
    // A missing rate becomes 1, which leaves an amount unchanged when multiplied or divided by it;
    // 0 would not.
    c.CambioDocumento = nulo(rs, "CambioDocumento") ? 1 : rs.Dbl(QStringLiteral("CambioDocumento"));
    // The optionals are set only for a stored value, so a column that was NULL is left out again
    // by insereCabecalho instead of being written as 0 or empty text.
    if (!nulo(rs, "CodPaisDocumento")) c.CodPaisDocumento = textoDe(rs, "CodPaisDocumento");
    if (!nulo(rs, "CodIIvaDocumento")) c.CodIIvaDocumento = textoDe(rs, "CodIIvaDocumento");
    if (!nulo(rs, "IdSessao")) c.IdSessao = inteiroDe(rs, "IdSessao");
    if (!nulo(rs, "IdFornecedor")) c.IdFornecedor = inteiroDe(rs, "IdFornecedor");
    if (!nulo(rs, "AnoMesDoc")) c.AnoMesDoc = inteiroDe(rs, "AnoMesDoc");
    if (!nulo(rs, "NumeroMesDoc")) c.NumeroMesDoc = inteiroDe(rs, "NumeroMesDoc");
    if (!nulo(rs, "IdRefDocumento")) c.IdRefDocumento = inteiroDe(rs, "IdRefDocumento");
    if (!nulo(rs, "TotalComiDoc")) c.TotalComiDoc = moedaDe(rs, "TotalComiDoc");
    if (!nulo(rs, "PagasComiDoc")) c.PagasComiDoc = moedaDe(rs, "PagasComiDoc");
    c.DataDisp1Documento = dataDe(rs, "DataDisp1Documento");
    c.DataDisp2Documento = dataDe(rs, "DataDisp2Documento");
    c.DataDocumento = dataDe(rs, "DataDocumento");
    // Filled by position, so the order must follow the members of Cabecalho::Copia; neighbours
    // share a type, and two swapped would still compile. It is set for every header read, so
    // writing one back always includes these columns.
    c.copia = Cabecalho::Copia{moedaDe(rs, "TotDescFinDoc"), moedaDe(rs, "TotIvaFinDoc"), moedaDe(rs, "PDescFinDoc"),
                               moedaDe(rs, "TotDescFinDocMd"), moedaDe(rs, "TotIvaFinDocMd"), moedaDe(rs, "ValRetDoc"),
                               moedaDe(rs, "BaseRetDoc"), inteiroDe(rs, "IdRetDoc"), textoDe(rs, "CAEDocumento")};
    return c;
}

// Reads the current row, as cabecalhoDe does for the header. The line's own id is not taken, so
// inserting the result makes a new line rather than touching the one it came from.
Linha linhaDe(const db::Recordset& rs)
{
    Linha l;
    l.IdProduto = inteiroDe(rs, "IdProduto");
    l.NumLinhaDoc = inteiroDe(rs, "NumLinhaDoc");
    l.IvaIncLinhaDoc = inteiroDe(rs, "IvaIncLinhaDoc");
    l.IdDocOrigem = inteiroDe(rs, "IdDocOrigem");
    l.IdLinOrigem = inteiroDe(rs, "IdLinOrigem");
    l.LinProcOrigem = inteiroDe(rs, "LinProcOrigem");
    l.IdArmazemLinhaDoc = inteiroDe(rs, "IdArmazemLinhaDoc");
    l.IdMotivoLinhaDoc = inteiroDe(rs, "IdMotivoLinhaDoc");
    l.IdLote = inteiroDe(rs, "IdLote");
    l.AEspLinhaDoc = inteiroDe(rs, "AEspLinhaDoc");
    l.TipoCalUniLinhadoc = inteiroDe(rs, "TipoCalUniLinhadoc");
    // Keeps a missing value apart from a stored 0.
    l.PVPRefLinhaDoc = nulo(rs, "PVPRefLinhaDoc") ? -1 : inteiroDe(rs, "PVPRefLinhaDoc");
    l.FoiResLinhaDoc = inteiroDe(rs, "FoiResLinhaDoc");
    l.RefProduto = textoDe(rs, "RefProduto");
    l.DesProduto = textoDe(rs, "DesProduto");
    l.UnidLinhaDoc = textoDe(rs, "UnidLinhaDoc");
    l.DescElemLinhaDoc = textoDe(rs, "DescElemLinhaDoc");
    l.DescDocOrigem = textoDe(rs, "DescDocOrigem");
    l.VolumeLinhaDoc = textoDe(rs, "VolumeLinhaDoc");
    l.ObsLinhaDoc = textoDe(rs, "ObsLinhaDoc");
    l.ControloUser = textoDe(rs, "ControloUser");
    l.PVPLinhadoc = moedaDe(rs, "PVPLinhadoc");
    l.Desc1LinhaDoc = moedaDe(rs, "Desc1LinhaDoc");
    l.Desc2LinhaDoc = moedaDe(rs, "Desc2LinhaDoc");
    l.D3LinhaDoc = moedaDe(rs, "D3LinhaDoc");
    l.D4LinhaDoc = moedaDe(rs, "D4LinhaDoc");
    l.D5LinhaDoc = moedaDe(rs, "D5LinhaDoc");
    l.ValDesc1LinhaDoc = moedaDe(rs, "ValDesc1LinhaDoc");
    l.ValDesc2LinhaDoc = moedaDe(rs, "ValDesc2LinhaDoc");
    l.IvaLinhaDoc = moedaDe(rs, "IvaLinhaDoc");
    l.IliquidoLinhaDoc = moedaDe(rs, "IliquidoLinhaDoc");
    l.LiquidoLinhaDoc = moedaDe(rs, "LiquidoLinhaDoc");
    l.TotIvaLinhaDoc = moedaDe(rs, "TotIvaLinhaDoc");
    l.TotDescLinhaDoc = moedaDe(rs, "TotDescLinhaDoc");
    l.ComiLinhaDoc = moedaDe(rs, "ComiLinhaDoc");
    l.ValComiLinhaDoc = moedaDe(rs, "ValComiLinhaDoc");
    l.PvpLinhaDocMd = moedaDe(rs, "PvpLinhaDocMd");
    l.IliquidoLinhaDocMd = moedaDe(rs, "IliquidoLinhaDocMd");
    l.LiquidoLinhaDocMd = moedaDe(rs, "LiquidoLinhaDocMd");
    l.TotIvaLinhaDocMd = moedaDe(rs, "TotIvaLinhaDocMd");
    l.TotDescLinhaDocMd = moedaDe(rs, "TotDescLinhaDocMd");
    l.ValDesc1LinhaDocMd = moedaDe(rs, "ValDesc1LinhaDocMd");
    l.ValDesc2LinhaDocMd = moedaDe(rs, "ValDesc2LinhaDocMd");
    l.QuantLinhaDoc = rs.Dbl(QStringLiteral("QuantLinhaDoc"));
    l.NumElemLinhaDoc = rs.Dbl(QStringLiteral("NumElemLinhaDoc"));
    l.DimXLinhaDoc = rs.Dbl(QStringLiteral("DimXLinhaDoc"));
    l.DimYLinhaDoc = rs.Dbl(QStringLiteral("DimYLinhaDoc"));
    l.DimZLinhaDoc = rs.Dbl(QStringLiteral("DimZLinhaDoc"));
    l.QtProcOrigem = rs.Dbl(QStringLiteral("QtProcOrigem"));
    l.QtRealLinhaDoc = rs.Dbl(QStringLiteral("QtRealLinhaDoc"));
    // As a factor, 1 is the neutral value; a NULL read as 0 would wipe out a quantity multiplied
    // by it.
    l.FactorLinhaDoc = nulo(rs, "FactorLinhaDoc") ? 1 : rs.Dbl(QStringLiteral("FactorLinhaDoc"));
    l.DtLimiteEncLinhaDoc = dataDe(rs, "DtLimiteEncLinhaDoc");
    l.ControloData = dataDe(rs, "ControloData");
    l.Registo = dataDe(rs, "Registo");
    // Whether this is set decides part of the line's shape, and so which lines can share an
    // insert. Stored empty text counts as set; NULL does not.
    if (!nulo(rs, "CodIIvaLinhaDoc")) l.CodIIvaLinhaDoc = textoDe(rs, "CodIIvaLinhaDoc");
    // By position again, in the order of Linha::Copia. Being set for every line read, it gives
    // them the second bit of formaLinha, so they never share a statement with lines that lack it.
    l.copia = Linha::Copia{moedaDe(rs, "PvpAssLinhaDoc"), moedaDe(rs, "CustosAdicLinhaDoc"), rs.Dbl(QStringLiteral("QtAssLinhaDoc")),
                           inteiroDe(rs, "TipoOrigem"), inteiroDe(rs, "IdRefLinhaDoc"), inteiroDe(rs, "TipoRefLinhaDoc"),
                           inteiroDe(rs, "IdAssLinhaDoc"), inteiroDe(rs, "IdCCustoLinhaDoc")};
    return l;
}

Medidas medidasLinhas(db::Connection& cn, qint32 idDocumento)
{
    // Each product measure is weighted by the line's quantity: 3 units of weight 2.5 and 2 of
    // weight 1 give 9.5. The inner join drops lines whose product is not in Produto, and their
    // commission with them.
    const db::Recordset r = cn.Query(QStringLiteral("SELECT SUM(P.PesoUnidProduto * L.QuantLinhaDoc) AS TotalPeso, "
                                                    "SUM(P.DimYProduto * L.QuantLinhaDoc) AS TotalArea, SUM(P.DimZProduto * L.QuantLinhaDoc) AS TotalVolume, "
                                                    "SUM(L.ValComiLinhaDoc) AS TotalComissao FROM LinhaDocumento AS L "
                                                    "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ?"),
                                     {qlonglong(idDocumento)});
    // Sums without grouping give one row even for a document with no lines, their values then
    // being NULL; this test covers a result with no row at all.
    if (r.Eof()) return {};
    return {r.Cur(QStringLiteral("TotalPeso")), r.Cur(QStringLiteral("TotalArea")), r.Cur(QStringLiteral("TotalVolume")),
            r.Cur(QStringLiteral("TotalComissao"))};
}

// Rewrites the header's totals and rate slots, with further columns in the same statement if
// given. The names in extra go into the SQL as they stand, so they must be column names fixed by
// the program; valoresExtra must match them in number and order. The Md totals change only if they
// are passed that way.
void gravaTotais(db::Connection& cn, qint32 idDocumento, const Totais& t, const QStringList& extra, const QVariantList& valoresExtra)
{
    QString sql = QStringLiteral("UPDATE Documento SET TotDoc = ?, TotDocEuros = ?, TotIli = ?, TotDesc = ?, TotIva = ?");
    QVariantList v{moeda(t.TotDoc), moeda(t.TotDocEuros), moeda(t.TotIli), moeda(t.TotDesc), moeda(t.TotIva)};
    for (int k = 0; k < 4; ++k) {
        sql += QStringLiteral(", %1 = ?, %2 = ?, %3 = ?").arg(QLatin1String(kIva[k]), QLatin1String(kIncIva[k]), QLatin1String(kValIva[k]));
        // Same order as the three marks added just above: rate, base, VAT.
        v << moeda(t.Iva[k]) << moeda(t.IncIva[k]) << moeda(t.ValIva[k]);
    }
    for (const QString& c : extra) sql += QStringLiteral(", ") + c + QStringLiteral(" = ?");
    // The values follow the order of the marks: totals, slots, extra columns, and last the id for
    // the WHERE.
    v += valoresExtra;
    v << qlonglong(idDocumento);
    const long long n = cn.Execute(sql + QStringLiteral(" WHERE IdDocumento = ?"), v);
    if (n < 0) cn.throwLastError();
    // No row changed means that there is no document with that id, which would otherwise pass
    // unnoticed as a successful update.
    if (n != 1) throw db::DbError(-1, QStringLiteral("Documento não encontrado."));
}

platform::Resultado confirmaGravado(db::Connection& cn, qint32 idDocumento, qint32 idTipoDoc, qint32 numero)
{
    // Taken before the lookup, which runs queries of its own on the same connection and could
    // replace the last failure.
    const platform::Resultado perdido = cn.ultimaFalha();
    switch (procuraGravado(cn, idDocumento, idTipoDoc, numero).desfecho) {
    // The row is there, so the commit took effect and the lost answer no longer matters: an empty
    // result stands for success. If it is not there, the first failure's texts are kept but its
    // kind becomes a plain engine failure, as the outcome is now known. If still unknown, the
    // first failure is returned unchanged.
    case Procurado::Gravado: return {};
    case Procurado::NaoGravado: return platform::Resultado::falha(platform::Falha::Motor, perdido.texto(), perdido.textoMotor());
    case Procurado::NaoSeSabe: break;
    }
    return perdido;
}

namespace {

// The row read by sql stands with the signature given (any, given none): a new server session,
// once the one that sent the commit is gone, within cn's round-trip limit.
Procura procura(db::Connection& cn, const QString& sql, const QVariantList& v, const QString& assinatura)
{
    using platform::Falha;
    // 0 means that there is no session to wait for, and the row is looked up at once.
    const int sessao = cn.sessaoDoCommitDesconhecido();
    // A steady clock, so that a change of the machine's time neither cuts the wait short nor
    // prolongs it.
    const auto inicio = std::chrono::steady_clock::now();
    const auto limite = inicio + std::chrono::seconds(cn.roundTripLimit());
    // The wait for that session to go is told as any wait on the server, and can be given up:
    // the outcome then stays unknown, looked up again later.
    const auto avisado = qScopeGuard([&cn] { cn.fimEsperaPropria(); });
    // Wrapped in a lambda so that each way out, errors included, passes through the report to the
    // connection below.
    const Procura p = [&]() -> Procura {
        try {
            // While that session lives its commit may still take effect, so a missing row would
            // prove nothing yet. The test on sessao comes first and keeps the PostgreSQL view from
            // being queried when there is no session.
            while (sessao != 0 && !cn.Query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {sessao}).Eof()) {
                const auto agora = std::chrono::steady_clock::now();
                // Tested only while the session is still listed: one that ends just at the limit
                // is still followed by the lookup.
                if (agora >= limite)
                    return {Procurado::NaoSeSabe,
                            platform::Resultado::falha(Falha::Incerta, QStringLiteral("a sessão que o enviou ao servidor ainda não terminou"))};
                // Passes the time waited so far and the limit; false means that the operator gave
                // up, which leaves the outcome unknown rather than failed.
                if (!cn.esperaPropria(std::chrono::duration_cast<std::chrono::milliseconds>(agora - inicio).count(), cn.roundTripLimit()))
                    return {Procurado::NaoSeSabe,
                            platform::Resultado::falha(Falha::Incerta,
                                                       QStringLiteral("a espera pelo fim da sessão que o enviou ao servidor foi cancelada pelo operador"))};
                // Spaces out the queries, at most about twenty a second.
                QThread::msleep(50);
            }
            const db::Recordset r = cn.Query(sql, v);
            if (r.Eof()) return {Procurado::NaoGravado, {}};
            // A row with the same key but another signature is not the one that was being written,
            // so that commit did not take effect. Both sides are trimmed, so padding in the column
            // does not count as a difference.
            if (!assinatura.isEmpty() && r.Text(QStringLiteral("SAFT_Assinatura")).trimmed() != assinatura.trimmed()) return {Procurado::NaoGravado, {}};
            return {Procurado::Gravado, {}};
        } catch (const std::exception& e) {
            // A lookup that fails says nothing about the commit, so its error is returned as an
            // uncertain outcome and never as not stored.
            return {Procurado::NaoSeSabe, db::falhaDaExcepcao(e, Falha::Incerta)};
        }
    }();
    // The connection is told in every case: that the doubt remains, or that it is settled and
    // which way.
    if (p.desfecho == Procurado::NaoSeSabe) cn.desfechoIncerto();
    else cn.desfechoSabido(p.desfecho == Procurado::Gravado);
    return p;
}

} // namespace

// The id alone is not enough: type and number must agree and Facturado must be 1, so a row under
// that id which is not in that state is reported as not stored.
Procura procuraGravado(db::Connection& cn, qint32 idDocumento, qint32 idTipoDoc, qint32 numero, const QString& assinatura)
{
    return procura(cn,
                   QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = ? AND IdTipoDoc = ? AND NumDocumento = ? AND Facturado = 1"),
                   {idDocumento, idTipoDoc, numero}, assinatura);
}

Procura procuraGravadoCC(db::Connection& cn, qint32 idCC, qint32 idTipoDoc, qint32 numero, const QString& assinatura)
{
    // IdDocumento = 0 limits the search to entries not tied to a row of Documento; an entry that
    // has one is not found here.
    return procura(cn, QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente WHERE IdCC = ? AND IdTipoDocCC = ? AND NumDocCC = ? AND IdDocumento = 0"),
                   {idCC, idTipoDoc, numero}, assinatura);
}

} // namespace documento
