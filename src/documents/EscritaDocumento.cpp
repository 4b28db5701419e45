#include "documents/EscritaDocumento.h"

#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QStringList>

using db::valorData;
using db::valorTexto;
using db::valorTextoMax;

namespace documento {

namespace {

QVariant moeda(Currency v) { return QVariant::fromValue(v); }

const char* const kIva[4] = {"Iva1", "Iva2", "Iva3", "Iva4"};
const char* const kIncIva[4] = {"IncIva1", "IncIva2", "IncIva3", "IncIva4"};
const char* const kValIva[4] = {"ValIva1", "ValIva2", "ValIva3", "ValIva4"};

db::Insercao linhaInsercao(qint32 id, const Linha& l, bool soValores)
{
    db::Insercao r;
    r.soValores = soValores;
    r.par("IDDocumento", qlonglong(id));
    r.par("IDProduto", l.IdProduto);
    r.par("TipoCalUniLinhadoc", l.TipoCalUniLinhadoc);
    r.par("RefProduto", valorTexto(l.RefProduto));
    r.par("DesProduto", valorTextoMax(l.DesProduto, 50));
    r.par("QuantLinhaDoc", l.QuantLinhaDoc);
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
    if (l.CodIIvaLinhaDoc) r.par("CodIIvaLinhaDoc", valorTexto(l.CodIIvaLinhaDoc->trimmed()));
    return r;
}

} // namespace

void Totais::calculaEuros()
{
    TotDocEuros = config::empresa().MoedaBase == 1
                      ? platform::arredonda(Currency::fromDouble(TotDoc.toDouble() / 200.482), 2, platform::Rounding::HalfEven)
                      : TotDoc;
}

void Totais::doResumo(Currency desconto)
{
    Currency bases, iva;
    for (int k = 0; k < 4; ++k) {
        if (Iva[k] < Currency()) continue;
        bases += IncIva[k];
        iva += ValIva[k];
    }
    TotDesc = desconto;
    TotIva = iva;
    TotDoc = bases + iva;
    TotIli = bases + desconto;
    calculaEuros();
}

qint32 insereCabecalho(db::Connection& cn, const Cabecalho& c)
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
    h.par("HoraCarga", c.HoraCarga.left(5));
    h.par("LocalDescarga", valorTextoMax(c.LocalDescarga, 50));
    h.par("DataDescarga", valorData(c.DataDescarga));
    h.par("HoraDescarga", c.HoraDescarga.left(5));
    h.par("DescPagDocumento", valorTextoMax(c.DescPagDocumento, 50));
    h.par("NDiasPagDocumento", c.NDiasPagDocumento);
    h.par("Facturado", c.Facturado);
    h.par("TotIli", moeda(t.TotIli));
    h.par("TotDesc", moeda(t.TotDesc));
    h.par("TotIva", moeda(t.TotIva));
    h.par("TotDoc", moeda(t.TotDoc));
    h.par("TotDocEuros", moeda(t.TotDocEuros));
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
    for (const char* col : {"ImportDoc", "ExportDoc"}) h.lit(col, QStringLiteral("0"));
    h.par("CalculoIvaDoc", c.CalculoIvaDoc);
    for (const char* col : {"IntegradoDoc", "PrintDoc"}) h.lit(col, QStringLiteral("0"));
    h.par("CambioDocumento", c.CambioDocumento);
    h.par("IdMoedaDocumento", c.IdMoedaDocumento);
    h.par("TotIliMd", moeda(t.TotIliMd));
    h.par("TotDescMd", moeda(t.TotDescMd));
    h.par("TotIvaMd", moeda(t.TotIvaMd));
    h.par("TotDocMd", moeda(t.TotDocMd));
    for (int k = 0; k < 4; ++k) h.par(QByteArray("IncIva").append(char('1' + k)).append("Md").constData(), moeda(t.IncIvaMd[k]));
    for (int k = 0; k < 4; ++k) h.par(QByteArray("ValIva").append(char('1' + k)).append("Md").constData(), moeda(t.ValIvaMd[k]));
    h.par("NumSeqEntidadeDoc", c.NumSeqEntidadeDoc);
    h.par("TotOutrosDesc", moeda(t.TotOutrosDesc));
    h.par("TotOutrosDescMd", moeda(t.TotOutrosDescMd));
    h.par("ST1Doc", c.ST1Doc);
    if (c.CodPaisDocumento) h.par("CodPaisDocumento", valorTextoMax(*c.CodPaisDocumento, 5));
    if (c.CodIIvaDocumento) h.par("CodIIvaDocumento", valorTextoMax(*c.CodIIvaDocumento, 10));
    if (c.IdSessao) h.par("IdSessao", *c.IdSessao);
    if (c.IdFornecedor) h.par("IdFornecedor", *c.IdFornecedor);
    if (c.AnoMesDoc) h.par("AnoMesDoc", *c.AnoMesDoc);
    if (c.NumeroMesDoc) h.par("NumeroMesDoc", *c.NumeroMesDoc);
    if (c.IdRefDocumento) h.par("IdRefDocumento", *c.IdRefDocumento);
    if (c.TotalComiDoc) h.par("TotalComiDoc", moeda(*c.TotalComiDoc));
    if (c.PagasComiDoc) h.par("PagasComiDoc", moeda(*c.PagasComiDoc));
    if (c.DataDisp1Documento.isValid()) h.par("DataDisp1Documento", valorData(c.DataDisp1Documento));
    if (c.DataDisp2Documento.isValid()) h.par("DataDisp2Documento", valorData(c.DataDisp2Documento));
    if (c.DataDocumento.isValid()) h.par("DataDocumento", valorData(c.DataDocumento));
    h.lit("InsertDate", cn.motor().Agora());
    // The new row's id comes back with the insert (both engines know RETURNING), of a fixed
    // type: kept prepared on PostgreSQL.
    const db::Recordset rs = cn.OpenRecordsetFixa(
        h.sql(QStringLiteral("Documento")) + QStringLiteral(" RETURNING ") + cn.motor().ColunaFixa(QStringLiteral("IDDocumento"), 3, QStringLiteral("IDDocumento")),
        h.params);
    if (!rs.ok()) throw db::DbError(-1, rs.error());
    if (rs.RecordCount() != 1) throw db::DbError(-1, QStringLiteral("Documentos nao foi inserido."));
    return qint32(rs.Long(QStringLiteral("IDDocumento")));
}

void insereLinhas(db::Connection& cn, qint32 idDocumento, const std::vector<Linha>& linhas, std::vector<qint32>* ids)
{
    if (ids) ids->assign(linhas.size(), 0);
    // Several lines a statement, in their order (the ids follow it): one round trip for a
    // usual document. Rows of one statement have the columns of its first.
    constexpr size_t kPorInstrucao = 16;
    size_t i = 0;
    while (i < linhas.size()) {
        const bool codIva = bool(linhas[i].CodIIvaLinhaDoc);
        size_t fim = i;
        while (fim < linhas.size() && fim - i < kPorInstrucao && bool(linhas[fim].CodIIvaLinhaDoc) == codIva) ++fim;
        const db::Insercao primeira = linhaInsercao(idDocumento, linhas[i], false);
        QVariantList params = primeira.params;
        for (size_t k = i + 1; k < fim; ++k) params += linhaInsercao(idDocumento, linhas[k], true).params;
        const QString sql = primeira.sql(QStringLiteral("LinhaDocumento"), int(fim - i));
        long long n = 0;
        if (ids) {
            // The ids come back with the statement; the rows are told apart by their number, as
            // neither engine promises the order of what it returns.
            // Cast columns: a fixed shape, kept prepared on PostgreSQL.
            db::Recordset rs = cn.QueryFixa(sql + QStringLiteral(" RETURNING CAST(IdLinhaDoc AS BIGINT), CAST(NumLinhaDoc AS BIGINT)"), params);
            for (; !rs.Eof(); rs.MoveNext(), ++n) {
                const qint64 numero = rs.Value(1).toLongLong();
                for (size_t k = i; k < fim; ++k)
                    if (linhas[k].NumLinhaDoc == numero) (*ids)[k] = qint32(rs.Value(0).toLongLong());
            }
        } else {
            n = cn.Execute(sql, params);
        }
        if (n < 0) throw db::DbError(-1, cn.lastError());
        if (n != qint64(fim - i))
            throw db::DbError(-1, QStringLiteral("Total de Linhas a gravar é diferente do nº linhas gravadas.\rEfectue a gravação posteriormente."));
        i = fim;
    }
}

Medidas medidasLinhas(db::Connection& cn, qint32 idDocumento)
{
    const db::Recordset r = cn.Query(QStringLiteral("SELECT SUM(P.PesoUnidProduto * L.QuantLinhaDoc) AS TotalPeso, "
                                                    "SUM(P.DimYProduto * L.QuantLinhaDoc) AS TotalArea, SUM(P.DimZProduto * L.QuantLinhaDoc) AS TotalVolume, "
                                                    "SUM(L.ValComiLinhaDoc) AS TotalComissao FROM LinhaDocumento AS L "
                                                    "INNER JOIN Produto AS P ON L.IdProduto = P.IdProduto WHERE L.IdDocumento = ?"),
                                     {qlonglong(idDocumento)});
    if (r.Eof()) return {};
    return {r.Cur(QStringLiteral("TotalPeso")), r.Cur(QStringLiteral("TotalArea")), r.Cur(QStringLiteral("TotalVolume")),
            r.Cur(QStringLiteral("TotalComissao"))};
}

void gravaTotais(db::Connection& cn, qint32 idDocumento, const Totais& t, const QStringList& extra, const QVariantList& valoresExtra)
{
    QString sql = QStringLiteral("UPDATE Documento SET TotDoc = ?, TotDocEuros = ?, TotIli = ?, TotDesc = ?, TotIva = ?");
    QVariantList v{moeda(t.TotDoc), moeda(t.TotDocEuros), moeda(t.TotIli), moeda(t.TotDesc), moeda(t.TotIva)};
    for (int k = 0; k < 4; ++k) {
        sql += QStringLiteral(", %1 = ?, %2 = ?, %3 = ?").arg(QLatin1String(kIva[k]), QLatin1String(kIncIva[k]), QLatin1String(kValIva[k]));
        v << moeda(t.Iva[k]) << moeda(t.IncIva[k]) << moeda(t.ValIva[k]);
    }
    for (const QString& c : extra) sql += QStringLiteral(", ") + c + QStringLiteral(" = ?");
    v += valoresExtra;
    v << qlonglong(idDocumento);
    const long long n = cn.Execute(sql + QStringLiteral(" WHERE IdDocumento = ?"), v);
    if (n < 0) throw db::DbError(-1, cn.lastError());
    if (n != 1) throw db::DbError(-1, QStringLiteral("Documento não encontrado."));
}

} // namespace documento
