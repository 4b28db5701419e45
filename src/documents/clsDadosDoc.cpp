/*
 * Holds the data of one document in memory, with bounds-checked access to its small arrays, a
 * reset to starting values and a loader for its loading and unloading addresses. Slots 0 and 6 of
 * m_CargaDescarga are special: the setter copies them to m_Carga and m_Descarga, and GetInfoCarga
 * leaves them alone while it refills the address slots around them.
 */
#include "documents/clsDadosDoc.h"

#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/VbError.h"

#include <cmath>

namespace {

// n is the array's size, so the last valid index is n - 1. Callers check before converting to
// size_t, since a negative index would turn into a huge one.
void dadosDocIndice(long i, long n)
{
    if (i < 0 || i >= n) throw platform::VbError(9, QStringLiteral("Subscript out of range"));
}

} // namespace

// The year is what stands above the last two digits: 202312 gives 2023.12, which rounds to 2023.
// Rounding to nearest works because a month, at most 12, stays well below the half.
int32_t clsDadosDoc::MensalAno() const
{
    return int32_t(std::nearbyint(double(m_MensalAnoMes) / 100.0));
}

QString clsDadosDoc::CargaDescarga(int32_t Index) const
{
    dadosDocIndice(Index, 21);
    return m_CargaDescarga[size_t(Index)];
}

void clsDadosDoc::setCargaDescarga(int32_t Index, const QString& v)
{
    dadosDocIndice(Index, 21);
    m_CargaDescarga[size_t(Index)] = v;
    // Keeps the separate texts in step with their slots. Code that writes slot 0 or 6 directly
    // bypasses this copy.
    if (Index == 0) m_Carga = v;
    if (Index == 6) m_Descarga = v;
}

QString clsDadosDoc::ExtraTexto(int16_t Index) const
{
    dadosDocIndice(Index, 4);
    return m_ExtraTexto[size_t(Index)];
}

void clsDadosDoc::setExtraTexto(int16_t Index, const QString& v)
{
    dadosDocIndice(Index, 4);
    m_ExtraTexto[size_t(Index)] = v;
}

int16_t clsDadosDoc::ExtraVisto(int16_t Index) const
{
    dadosDocIndice(Index, 4);
    return m_ExtraVisto[size_t(Index)];
}

void clsDadosDoc::setExtraVisto(int16_t Index, int16_t v)
{
    dadosDocIndice(Index, 4);
    m_ExtraVisto[size_t(Index)] = v;
}

// Not every field goes back to zero or empty: the country, m_CodigoDesc and m_SituacaoDtUser get
// fixed texts, the dates get today at midnight, and the currency comes from the company settings.
// Those settings therefore need to be loaded before this is called.
void clsDadosDoc::Limpar()
{
    m_EntSignDoc = 0;
    m_DocSignInfo2 = QString();
    m_DocSignInfo1 = QString();
    m_DocSign = 0;
    m_emailInfo = QString();
    m_EmailEnviado = 0;
    m_CCustoID = 0;
    m_DataOriginalTxt = QString();
    m_MensalAnoMes = 0;
    m_MensalNumero = 0;
    m_SituacaoDtUser = QStringLiteral("/");
    m_Situacao = 0;
    m_ExportadoSAFT = 0;
    m_Data2NC = QString();
    m_Data1NC = QString();
    m_ObsNC = QString();
    m_MotivoNC = 0;
    m_Credito = false;
    m_TipoMovCC = 0;
    m_DataCargaOFF = false;
    m_ATEnviaWS = false;
    m_ATEnviado = false;
    m_ATCodigo = QString();
    m_ATMensagem = QString();
    m_CodigoIIva = QString();
    m_CodigoPais = QStringLiteral("PT");
    m_Particular = false;
    m_OrigemTipo = 0;
    m_OrigemID = 0;
    m_QualAvaliacao = 0;
    m_QualCategoria = 0;
    m_QualData = QDateTime(QDate::currentDate(), QTime(0, 0));
    m_IdMovBancario = 0;
    m_MapaMovTes = 0;
    m_PrintMovTes = 0;
    m_DocumentoResumo = 0;
    m_NumeroProcessamento = 0;
    m_ExportadoDoc = 0;
    m_ImportadoDoc = 0;
    m_EstadoComissao = 0;
    m_VendedorID = 0;
    m_ArmazemID = 0;
    m_TodoImportado = false;
    m_FoiImportado = false;
    m_EntidadeTipo = 0;
    m_IDTipo = 0;
    m_Cod_Numero = QString();
    m_Referencia = QString();
    m_CodigoDesc = QStringLiteral("2");
    m_EntidadeID = 0;
    m_EntidadeNome = QString();
    m_EntidadeCodigo = QString();
    m_RefInterna = QString();
    m_RefExterna = QString();
    m_Moeda = config::empresa().MoedaBase;
    m_CODIGO = QString();
    m_DtEmissao = QDateTime(QDate::currentDate(), QTime(0, 0));
    m_DtVencimento = QDateTime(QDate::currentDate(), QTime(0, 0));
    m_Numero = 0;
    m_ValorTotal = 0;
    m_ID = 0;
    m_Qualidade = 0;
    m_PodeEditar = false;
    // Cleared directly: Carga and Descarga keep their texts.
    for (QString& t : m_CargaDescarga) t.clear();
}

// Returns true even when the document has no address rows, in which case the address slots are
// just empty. A failed query is not caught here, and by then the old addresses are already
// cleared.
bool clsDadosDoc::GetInfoCarga(int32_t DocID, db::Connection& cn)
{
    // Clearing first keeps the previous document's address from showing when this one has no row
    // of that type.
    for (int i = 1; i <= 20; ++i)
        if (i != 6) m_CargaDescarga[size_t(i)].clear();
    db::Recordset rs = cn.Query(QStringLiteral("SELECT Tipo, Morada, Localidade, CPostal, Notas, Pais FROM DocumentoCarga WHERE IdDocumento = ?"),
                                {DocID});
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const long long tipo = std::llround(rs.Dbl(QStringLiteral("Tipo")));
        // Type 0 fills slots 1 to 5, type 1 fills 7 to 11, and any other type fills 13 to 17. If
        // two rows share a block, the later one replaces all five texts.
        const int primeiro = tipo == 0 ? 1 : tipo == 1 ? 7 : 13;
        int i = primeiro;
        // The order of the names decides the slot: for type 1, Morada goes to 7 and Pais to 11.
        for (const char* c : {"Morada", "Localidade", "CPostal", "Notas", "Pais"}) m_CargaDescarga[size_t(i++)] = rs.Text(QString::fromLatin1(c)).trimmed();
    }
    return true;
}
