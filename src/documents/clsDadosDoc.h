/*
 * Keeps the header of one document in memory while it is edited, as independent values that
 * callers set and read one by one. The inline setters store what they are given without checking
 * it or bringing related totals, names or flags into line; the exceptions are the quality flag,
 * which is normalised, and the two place texts, which are also copied into the array of transport
 * details. Derived readings are worked out on each call from the stored numbers, so they cannot go
 * stale. Construction clears the object first, and the one method handed a database connection is
 * GetInfoCarga.
 */
#pragma once
#include "platform/Currency.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace db { class Connection; }

// The header of the document being edited in the production-document editor: plain fields
// mirroring Documento's header columns, the entity, loading and unloading data, signing and
// tax-authority state, quality control and totals. Limpar resets the fields it covers (the
// rest keep their values); GetInfoCarga fills the loading and unloading details from
// DocumentoCarga. Indexed fields refuse an index outside their bounds with
// platform::VbError 9 (subscript out of range), storing nothing. One owner, one thread.
class clsDadosDoc {
public:
    // The member initialisers run before this body, so a field that Limpar leaves alone still
    // starts at zero, false or empty.
    clsDadosDoc() { Limpar(); }

    // Resets the header fields (see the .cpp for which); Carga and Descarga keep their texts
    // while the 21 loading and unloading details are emptied.
    void Limpar();
    // Details 1-5 (loading place, Tipo 0), 7-11 (unloading, Tipo 1) and 13-17 (any other
    // Tipo) from the document's DocumentoCarga rows, read on cn; the rest but 0 and 6 emptied
    // first. Always true; a database error throws db::DbError with the details already emptied.
    bool GetInfoCarga(int32_t DocID, db::Connection& cn);

    // Computed from MensalAnoMes (year x 100 + month) and ExportadoSAFT.
    int32_t MensalAno() const;
    // The remainder drops the year: 202403 gives 3. A stored 0 gives month 0 and a negative value
    // gives a negative remainder, so the result is within 1-12 only if the stored value was well
    // formed.
    int32_t MensalMes() const { return m_MensalAnoMes % 100; }
    // Works on the year, not on the packed number: for 202403 the year is 2024 and the result 24,
    // whereas 202403 % 100 would be the month. 2005 gives 5, so a two-digit text needs padding by
    // the caller.
    int32_t MensalAno2() const { return MensalAno() % 100; }
    // Tests for non-zero because setExportadoSAFT keeps its number as given: -1 and 1 both count
    // as exported, and a comparison with one of them would miss the other.
    bool JaExportadoSAFT() const { return m_ExportadoSAFT != 0; }
    // Write only.
    void setPodeEditar(bool v) { m_PodeEditar = v; }
    // Any value other than 0 is stored as -1.
    int16_t Qualidade() const { return m_Qualidade; }
    // 0 stays 0, while 1, 5 and -1 all become -1, so a value written here can be compared with -1
    // directly.
    void setQualidade(int16_t v) { m_Qualidade = v == 0 ? 0 : -1; }
    // The loading and unloading places mirror details 0 and 6 when written.
    QString Carga() const { return m_Carga; }
    // Both copies are written together because Carga() reads m_Carga while detail 0 sits in the
    // array. After Limpar the text survives and slot 0 is empty, so the two differ until the place
    // is written again.
    void setCarga(const QString& v) { m_Carga = v; m_CargaDescarga[0] = v; }
    QString Descarga() const { return m_Descarga; }
    // Slot 6 opens the unloading block: slots 1-5 belong to loading, and the unloading details
    // follow in 7-11. GetInfoCarga leaves slots 0 and 6 alone, so a place set before that call is
    // still there after it.
    void setDescarga(const QString& v) { m_Descarga = v; m_CargaDescarga[6] = v; }
    QString CargaDescarga(int32_t Index) const;
    void setCargaDescarga(int32_t Index, const QString& v);
    QString ExtraTexto(int16_t Index) const;
    void setExtraTexto(int16_t Index, const QString& v);
    int16_t ExtraVisto(int16_t Index) const;
    void setExtraVisto(int16_t Index, int16_t v);

    // Texts and dates are returned by value, so changing a returned QString or QDateTime leaves
    // the document as it was until the setter is called. Qt shares the data between copies, which
    // keeps such a return cheap.
    int16_t EntSignDoc() const { return m_EntSignDoc; }
    void setEntSignDoc(int16_t v) { m_EntSignDoc = v; }
    QString DocSignInfo2() const { return m_DocSignInfo2; }
    void setDocSignInfo2(const QString& v) { m_DocSignInfo2 = v; }
    QString DocSignInfo1() const { return m_DocSignInfo1; }
    void setDocSignInfo1(const QString& v) { m_DocSignInfo1 = v; }
    int16_t DocSign() const { return m_DocSign; }
    // Kept apart from the Assinatura flag: neither setter touches the other field, so code that
    // means to change both must call both.
    void setDocSign(int16_t v) { m_DocSign = v; }
    QString emailInfo() const { return m_emailInfo; }
    void setEmailInfo(const QString& v) { m_emailInfo = v; }
    int16_t EmailEnviado() const { return m_EmailEnviado; }
    void setEmailEnviado(int16_t v) { m_EmailEnviado = v; }
    int32_t CCustoID() const { return m_CCustoID; }
    // Separate from CentroCusto, which has the same type: writing one does not change the other,
    // and the compiler cannot notice if a caller mixes them up.
    void setCCustoID(int32_t v) { m_CCustoID = v; }
    QString DataOriginalTxt() const { return m_DataOriginalTxt; }
    // Stored as text and not parsed, so an empty or malformed date is accepted here and shows up
    // only where the text is converted.
    void setDataOriginalTxt(const QString& v) { m_DataOriginalTxt = v; }
    int32_t MensalAnoMes() const { return m_MensalAnoMes; }
    // The caller packs the value, for example 2024 x 100 + 3 = 202403. The order matters because
    // MensalMes, MensalAno and MensalAno2 all depend on it: month first, as 32024, would read back
    // as month 24.
    void setMensalAnoMes(int32_t v) { m_MensalAnoMes = v; }
    int32_t MensalNumero() const { return m_MensalNumero; }
    // Changing MensalAnoMes neither restarts nor checks this number, so a move to another period
    // has to set both.
    void setMensalNumero(int32_t v) { m_MensalNumero = v; }
    QString SituacaoDtUser() const { return m_SituacaoDtUser; }
    void setSituacaoDtUser(const QString& v) { m_SituacaoDtUser = v; }
    int16_t Situacao() const { return m_Situacao; }
    void setSituacao(int16_t v) { m_Situacao = v; }
    int16_t ExportadoSAFT() const { return m_ExportadoSAFT; }
    // Keeps the number unchanged, unlike setQualidade: 1 reads back as 1 and -1 as -1.
    // JaExportadoSAFT gives the yes-or-no answer.
    void setExportadoSAFT(int16_t v) { m_ExportadoSAFT = v; }
    QString Data2NC() const { return m_Data2NC; }
    void setData2NC(const QString& v) { m_Data2NC = v; }
    QString Data1NC() const { return m_Data1NC; }
    void setData1NC(const QString& v) { m_Data1NC = v; }
    QString ObsNC() const { return m_ObsNC; }
    void setObsNC(const QString& v) { m_ObsNC = v; }
    int16_t MotivoNC() const { return m_MotivoNC; }
    void setMotivoNC(int16_t v) { m_MotivoNC = v; }
    bool Credito() const { return m_Credito; }
    void setCredito(bool v) { m_Credito = v; }
    bool ExtraDataNull() const { return m_ExtraDataNull; }
    // The null state of the extra date lives in this flag and not in ExtraData: setting a date
    // does not clear the flag, and raising the flag does not blank the date. A change of one needs
    // the other set to match.
    void setExtraDataNull(bool v) { m_ExtraDataNull = v; }
    QDateTime ExtraData() const { return m_ExtraData; }
    // A default-constructed QDateTime is null and its isValid() returns false; such a value is
    // accepted here like any other.
    void setExtraData(const QDateTime& v) { m_ExtraData = v; }
    int16_t TipoMovCC() const { return m_TipoMovCC; }
    void setTipoMovCC(int16_t v) { m_TipoMovCC = v; }
    bool DataCargaOFF() const { return m_DataCargaOFF; }
    void setDataCargaOFF(bool v) { m_DataCargaOFF = v; }
    bool ATEnviaWS() const { return m_ATEnviaWS; }
    void setATEnviaWS(bool v) { m_ATEnviaWS = v; }
    bool ATEnviado() const { return m_ATEnviado; }
    // Recording a dispatch takes several calls: this setter does not clear ATEnviaWS or fill
    // ATCodigo and ATMensagem, which keep their earlier values until they are set too.
    void setATEnviado(bool v) { m_ATEnviado = v; }
    QString ATCodigo() const { return m_ATCodigo; }
    void setATCodigo(const QString& v) { m_ATCodigo = v; }
    QString ATMensagem() const { return m_ATMensagem; }
    void setATMensagem(const QString& v) { m_ATMensagem = v; }
    QString CodigoIIva() const { return m_CodigoIIva; }
    void setCodigoIIva(const QString& v) { m_CodigoIIva = v; }
    QString CodigoPais() const { return m_CodigoPais; }
    void setCodigoPais(const QString& v) { m_CodigoPais = v; }
    bool Particular() const { return m_Particular; }
    void setParticular(bool v) { m_Particular = v; }
    bool Assinatura() const { return m_Assinatura; }
    // RemoverLinhasAnuladas in clsDocumento does not look at this flag. It reads SAFT_Assinatura
    // from the Documento row, so setting false here does not open a signed document to that
    // operation.
    void setAssinatura(bool v) { m_Assinatura = v; }
    bool Liquidacoes() const { return m_Liquidacoes; }
    void setLiquidacoes(bool v) { m_Liquidacoes = v; }
    bool ProcComissao() const { return m_ProcComissao; }
    void setProcComissao(bool v) { m_ProcComissao = v; }
    int32_t OrigemTipo() const { return m_OrigemTipo; }
    // The origin is a pair, OrigemTipo and OrigemID, set by separate calls; between the two calls
    // the pair mixes old and new, so set both before anything reads them.
    void setOrigemTipo(int32_t v) { m_OrigemTipo = v; }
    int32_t OrigemID() const { return m_OrigemID; }
    void setOrigemID(int32_t v) { m_OrigemID = v; }
    int32_t EcranAux1() const { return m_EcranAux1; }
    void setEcranAux1(int32_t v) { m_EcranAux1 = v; }
    int16_t QualAvaliacao() const { return m_QualAvaliacao; }
    // Not normalised as Qualidade is: 1 stays 1 and reads back as 1.
    void setQualAvaliacao(int16_t v) { m_QualAvaliacao = v; }
    int16_t QualCategoria() const { return m_QualCategoria; }
    void setQualCategoria(int16_t v) { m_QualCategoria = v; }
    QDateTime QualData() const { return m_QualData; }
    void setQualData(const QDateTime& v) { m_QualData = v; }
    bool QualDataOk() const { return m_QualDataOk; }
    // Does not follow from QualData: storing a valid date does not turn this on, and storing a
    // null one does not turn it off.
    void setQualDataOk(bool v) { m_QualDataOk = v; }
    bool BloqueiaPrecos() const { return m_BloqueiaPrecos; }
    // Information for the callers: the inline setters, setValorTotal and setCambioDoc included, do
    // not consult it and store their values whether it is true or false. Code that honours the
    // flag has to test it before calling them.
    void setBloqueiaPrecos(bool v) { m_BloqueiaPrecos = v; }
    bool ImportaAnuladas() const { return m_ImportaAnuladas; }
    void setImportaAnuladas(bool v) { m_ImportaAnuladas = v; }
    int32_t IdMovBancario() const { return m_IdMovBancario; }
    void setIdMovBancario(int32_t v) { m_IdMovBancario = v; }
    int32_t MapaMovTes() const { return m_MapaMovTes; }
    void setMapaMovTes(int32_t v) { m_MapaMovTes = v; }
    int16_t PrintMovTes() const { return m_PrintMovTes; }
    void setPrintMovTes(int16_t v) { m_PrintMovTes = v; }
    QDateTime DataDisp() const { return m_DataDisp; }
    void setDataDisp(const QDateTime& v) { m_DataDisp = v; }
    int16_t Mercado() const { return m_Mercado; }
    void setMercado(int16_t v) { m_Mercado = v; }
    bool VariosArmazens() const { return m_VariosArmazens; }
    void setVariosArmazens(bool v) { m_VariosArmazens = v; }
    int16_t IsentoIva() const { return m_IsentoIva; }
    // A number and not a yes or no: the recalculation in clsDocumento hands the IsentoIva column
    // of Documento to the line calculator as an int16_t. InsencaoIva is a separate bool that this
    // setter does not update.
    void setIsentoIva(int16_t v) { m_IsentoIva = v; }
    int32_t NumeroForn() const { return m_NumeroForn; }
    void setNumeroForn(int32_t v) { m_NumeroForn = v; }
    int16_t AutorizaProcessamento() const { return m_AutorizaProcessamento; }
    void setAutorizaProcessamento(int16_t v) { m_AutorizaProcessamento = v; }
    int16_t DocumentoResumo() const { return m_DocumentoResumo; }
    void setDocumentoResumo(int16_t v) { m_DocumentoResumo = v; }
    int32_t NumeroProcessamento() const { return m_NumeroProcessamento; }
    void setNumeroProcessamento(int32_t v) { m_NumeroProcessamento = v; }
    int32_t ExportadoDoc() const { return m_ExportadoDoc; }
    void setExportadoDoc(int32_t v) { m_ExportadoDoc = v; }
    int32_t ImportadoDoc() const { return m_ImportadoDoc; }
    void setImportadoDoc(int32_t v) { m_ImportadoDoc = v; }
    Currency ValorReter() const { return m_ValorReter; }
    // The one amount in this class held as Currency; the other totals are double. A sum that mixes
    // them needs a conversion, so choose the type before adding.
    void setValorReter(const Currency& v) { m_ValorReter = v; }
    int16_t EstadoComissao() const { return m_EstadoComissao; }
    void setEstadoComissao(int16_t v) { m_EstadoComissao = v; }
    QString SiglaMoeda() const { return m_SiglaMoeda; }
    void setSiglaMoeda(const QString& v) { m_SiglaMoeda = v; }
    int32_t Integrado() const { return m_Integrado; }
    void setIntegrado(int32_t v) { m_Integrado = v; }
    double CambioDoc() const { return m_CambioDoc; }
    // Stores the rate only: ValorTotal and ValorTotEuro are not rescaled. Any double is accepted,
    // 0 included, so code that divides by the rate has to allow for 0.
    void setCambioDoc(double v) { m_CambioDoc = v; }
    int32_t IdMoedaDoc() const { return m_IdMoedaDoc; }
    // The currency is spread over IdMoedaDoc, SiglaMoeda, CambioDoc and Moeda, each with its own
    // setter. After a change of id alone, the other three still describe the previous currency.
    void setIdMoedaDoc(int32_t v) { m_IdMoedaDoc = v; }
    int16_t JaImprimido() const { return m_JaImprimido; }
    void setJaImprimido(int16_t v) { m_JaImprimido = v; }
    int32_t VendedorID() const { return m_VendedorID; }
    void setVendedorID(int32_t v) { m_VendedorID = v; }
    int32_t IdAux() const { return m_IdAux; }
    void setIdAux(int32_t v) { m_IdAux = v; }
    int32_t ArmazemID() const { return m_ArmazemID; }
    void setArmazemID(int32_t v) { m_ArmazemID = v; }
    QString ArmazemCod() const { return m_ArmazemCod; }
    // Setting the code does not look up ArmazemID, nor the reverse; write both, or they can point
    // to different warehouses.
    void setArmazemCod(const QString& v) { m_ArmazemCod = v; }
    double ValorTotEuro() const { return m_ValorTotEuro; }
    // Stays as last set and is not derived from ValorTotal or CambioDoc. For stored documents,
    // clsDocumento::recalcula works out the TotDocEuros column by itself, without reading this
    // object.
    void setValorTotEuro(double v) { m_ValorTotEuro = v; }
    double ToIva() const { return m_ToIva; }
    void setToIva(double v) { m_ToIva = v; }
    double ToDesc() const { return m_ToDesc; }
    void setToDesc(double v) { m_ToDesc = v; }
    double ToIliq() const { return m_ToIliq; }
    void setToIliq(double v) { m_ToIliq = v; }
    double VaIva4() const { return m_VaIva4; }
    void setVaIva4(double v) { m_VaIva4 = v; }
    double VaIva3() const { return m_VaIva3; }
    void setVaIva3(double v) { m_VaIva3 = v; }
    double VaIva2() const { return m_VaIva2; }
    void setVaIva2(double v) { m_VaIva2 = v; }
    double VaIva1() const { return m_VaIva1; }
    void setVaIva1(double v) { m_VaIva1 = v; }
    double InIva4() const { return m_InIva4; }
    void setInIva4(double v) { m_InIva4 = v; }
    double InIva3() const { return m_InIva3; }
    void setInIva3(double v) { m_InIva3 = v; }
    double InIva2() const { return m_InIva2; }
    void setInIva2(double v) { m_InIva2 = v; }
    double InIva1() const { return m_InIva1; }
    void setInIva1(double v) { m_InIva1 = v; }
    double IVA4() const { return m_IVA4; }
    // In Documento, recalcula writes Iva, IncIva and ValIva for groups 1 to 4 and marks an unused
    // group with a rate of -1, since 0 is a valid rate. This double takes -1 unchecked, so test
    // for a negative rate before using one in arithmetic.
    void setIVA4(double v) { m_IVA4 = v; }
    double IVA3() const { return m_IVA3; }
    void setIVA3(double v) { m_IVA3 = v; }
    double IVA2() const { return m_IVA2; }
    void setIVA2(double v) { m_IVA2 = v; }
    double IVA1() const { return m_IVA1; }
    void setIVA1(double v) { m_IVA1 = v; }
    int16_t Desc2() const { return m_Desc2; }
    // Holds whole numbers only: a caller passing 12.5 stores 12, because the conversion from
    // double drops the fraction.
    void setDesc2(int16_t v) { m_Desc2 = v; }
    int16_t Desc1() const { return m_Desc1; }
    void setDesc1(int16_t v) { m_Desc1 = v; }
    uint8_t TipoDesc() const { return m_TipoDesc; }
    // The type covers 0-255 and a wider integer wraps on conversion: 256 arrives as 0 and -1 as
    // 255.
    void setTipoDesc(uint8_t v) { m_TipoDesc = v; }
    uint8_t TipoPvp() const { return m_TipoPvp; }
    void setTipoPvp(uint8_t v) { m_TipoPvp = v; }
    QString DtFimDoc() const { return m_DtFimDoc; }
    // Text, unlike DtEmissao and DtVencimento, so comparing two values with < orders characters
    // and not dates: 02-01-2024 sorts before 10-12-2023.
    void setDtFimDoc(const QString& v) { m_DtFimDoc = v; }
    int32_t CentroCusto() const { return m_CentroCusto; }
    void setCentroCusto(int32_t v) { m_CentroCusto = v; }
    double Area() const { return m_Area; }
    void setArea(double v) { m_Area = v; }
    double Volume() const { return m_Volume; }
    void setVolume(double v) { m_Volume = v; }
    QString Observacoes() const { return m_Observacoes; }
    void setObservacoes(const QString& v) { m_Observacoes = v; }
    int16_t TipoDocumento() const { return m_TipoDocumento; }
    void setTipoDocumento(int16_t v) { m_TipoDocumento = v; }
    QString ObsDocumento() const { return m_ObsDocumento; }
    void setObsDocumento(const QString& v) { m_ObsDocumento = v; }
    int32_t nVolumes() const { return m_nVolumes; }
    // A whole count, independent of the double Volume; setting one does not adjust the other.
    void setNVolumes(int32_t v) { m_nVolumes = v; }
    double PesoDoc() const { return m_PesoDoc; }
    void setPesoDoc(double v) { m_PesoDoc = v; }
    bool PodeAltCabecalho() const { return m_PodeAltCabecalho; }
    void setPodeAltCabecalho(bool v) { m_PodeAltCabecalho = v; }
    bool ClsLoad() const { return m_ClsLoad; }
    void setClsLoad(bool v) { m_ClsLoad = v; }
    bool InsencaoIva() const { return m_InsencaoIva; }
    void setInsencaoIva(bool v) { m_InsencaoIva = v; }
    bool ResultaProc() const { return m_ResultaProc; }
    void setResultaProc(bool v) { m_ResultaProc = v; }
    bool PodeProcessar() const { return m_PodeProcessar; }
    void setPodeProcessar(bool v) { m_PodeProcessar = v; }
    int16_t SituacaoProc() const { return m_SituacaoProc; }
    void setSituacaoProc(int16_t v) { m_SituacaoProc = v; }
    int16_t Estado() const { return m_Estado; }
    // Estado, Situacao and SituacaoProc are three separate numbers with no rule between them here.
    // Check which one the reading code uses before changing any of them.
    void setEstado(int16_t v) { m_Estado = v; }
    QString Expedicao() const { return m_Expedicao; }
    void setExpedicao(const QString& v) { m_Expedicao = v; }
    QString DescargaHora() const { return m_DescargaHora; }
    // The hour is a text beside the QDateTime in DescargaData, and a time part in that date does
    // not change it. If both carry a time they can disagree. CargaHora and CargaData work the same
    // way.
    void setDescargaHora(const QString& v) { m_DescargaHora = v; }
    QDateTime DescargaData() const { return m_DescargaData; }
    void setDescargaData(const QDateTime& v) { m_DescargaData = v; }
    QString CargaHora() const { return m_CargaHora; }
    void setCargaHora(const QString& v) { m_CargaHora = v; }
    QDateTime CargaData() const { return m_CargaData; }
    void setCargaData(const QDateTime& v) { m_CargaData = v; }
    int16_t NDiasPag() const { return m_NDiasPag; }
    // Does not move DtVencimento: with an issue date of 1 March, changing 30 days to 60 leaves the
    // due date as it was until setDtVencimento is called.
    void setNDiasPag(int16_t v) { m_NDiasPag = v; }
    int32_t IdPagamento() const { return m_IdPagamento; }
    void setIdPagamento(int32_t v) { m_IdPagamento = v; }
    QString Pagamento() const { return m_Pagamento; }
    void setPagamento(const QString& v) { m_Pagamento = v; }
    QString nCtr() const { return m_nCtr; }
    void setNCtr(const QString& v) { m_nCtr = v; }
    QString CPostal() const { return m_CPostal; }
    void setCPostal(const QString& v) { m_CPostal = v; }
    QString Localidade() const { return m_Localidade; }
    void setLocalidade(const QString& v) { m_Localidade = v; }
    QString Morada() const { return m_Morada; }
    void setMorada(const QString& v) { m_Morada = v; }
    bool TodoImportado() const { return m_TodoImportado; }
    void setTodoImportado(bool v) { m_TodoImportado = v; }
    bool FoiImportado() const { return m_FoiImportado; }
    void setFoiImportado(bool v) { m_FoiImportado = v; }
    int16_t EntidadeTipo() const { return m_EntidadeTipo; }
    void setEntidadeTipo(int16_t v) { m_EntidadeTipo = v; }
    int32_t IDTipo() const { return m_IDTipo; }
    void setIDTipo(int32_t v) { m_IDTipo = v; }
    QString Cod_Numero() const { return m_Cod_Numero; }
    void setCod_Numero(const QString& v) { m_Cod_Numero = v; }
    QString Referencia() const { return m_Referencia; }
    void setReferencia(const QString& v) { m_Referencia = v; }
    QString CodigoDesc() const { return m_CodigoDesc; }
    void setCodigoDesc(const QString& v) { m_CodigoDesc = v; }
    int32_t EntidadeID() const { return m_EntidadeID; }
    // Does not fetch the entity: EntidadeNome, EntidadeCodigo, Morada, Localidade and CPostal keep
    // the previous entity's values until each is set.
    void setEntidadeID(int32_t v) { m_EntidadeID = v; }
    QString EntidadeNome() const { return m_EntidadeNome; }
    void setEntidadeNome(const QString& v) { m_EntidadeNome = v; }
    QString EntidadeCodigo() const { return m_EntidadeCodigo; }
    void setEntidadeCodigo(const QString& v) { m_EntidadeCodigo = v; }
    QString RefInterna() const { return m_RefInterna; }
    void setRefInterna(const QString& v) { m_RefInterna = v; }
    QString RefExterna() const { return m_RefExterna; }
    void setRefExterna(const QString& v) { m_RefExterna = v; }
    int16_t Moeda() const { return m_Moeda; }
    void setMoeda(int16_t v) { m_Moeda = v; }
    QString CODIGO() const { return m_CODIGO; }
    void setCODIGO(const QString& v) { m_CODIGO = v; }
    QDateTime DtEmissao() const { return m_DtEmissao; }
    void setDtEmissao(const QDateTime& v) { m_DtEmissao = v; }
    QDateTime DtVencimento() const { return m_DtVencimento; }
    void setDtVencimento(const QDateTime& v) { m_DtVencimento = v; }
    int32_t Numero() const { return m_Numero; }
    void setNumero(int32_t v) { m_Numero = v; }
    double ValorTotal() const { return m_ValorTotal; }
    // A double cannot hold most decimal cents exactly (0.1 + 0.2 does not equal 0.3), so compare
    // totals after rounding and not with ==.
    void setValorTotal(double v) { m_ValorTotal = v; }
    int32_t ID() const { return m_ID; }
    // Loads nothing and leaves every other field as it was. GetInfoCarga receives its id as an
    // argument, so the caller sees to it that both name the same document.
    void setID(int32_t v) { m_ID = v; }

private:
    // The empty braces set numbers to 0, bools to false and dates to null. A new number or bool
    // added without them would hold an undefined value unless Limpar assigns it.
    int16_t m_EntSignDoc{};
    QString m_DocSignInfo2{};
    QString m_DocSignInfo1{};
    int16_t m_DocSign{};
    QString m_emailInfo{};
    int16_t m_EmailEnviado{};
    int32_t m_CCustoID{};
    QString m_DataOriginalTxt{};
    int32_t m_MensalAnoMes{};
    int32_t m_MensalNumero{};
    QString m_SituacaoDtUser{};
    int16_t m_Situacao{};
    int16_t m_ExportadoSAFT{};
    QString m_Data2NC{};
    QString m_Data1NC{};
    QString m_ObsNC{};
    int16_t m_MotivoNC{};
    bool m_Credito{};
    bool m_ExtraDataNull{};
    QDateTime m_ExtraData{};
    int16_t m_TipoMovCC{};
    bool m_DataCargaOFF{};
    bool m_ATEnviaWS{};
    bool m_ATEnviado{};
    QString m_ATCodigo{};
    QString m_ATMensagem{};
    QString m_CodigoIIva{};
    QString m_CodigoPais{};
    bool m_Particular{};
    bool m_Assinatura{};
    bool m_Liquidacoes{};
    bool m_ProcComissao{};
    int32_t m_OrigemTipo{};
    int32_t m_OrigemID{};
    int32_t m_EcranAux1{};
    int16_t m_Qualidade{};
    int16_t m_QualAvaliacao{};
    int16_t m_QualCategoria{};
    QDateTime m_QualData{};
    bool m_QualDataOk{};
    bool m_BloqueiaPrecos{};
    bool m_ImportaAnuladas{};
    int32_t m_IdMovBancario{};
    int32_t m_MapaMovTes{};
    int16_t m_PrintMovTes{};
    QDateTime m_DataDisp{};
    int16_t m_Mercado{};
    bool m_VariosArmazens{};
    int16_t m_IsentoIva{};
    int32_t m_NumeroForn{};
    int16_t m_AutorizaProcessamento{};
    int16_t m_DocumentoResumo{};
    int32_t m_NumeroProcessamento{};
    int32_t m_ExportadoDoc{};
    int32_t m_ImportadoDoc{};
    Currency m_ValorReter{};
    int16_t m_EstadoComissao{};
    QString m_SiglaMoeda{};
    int32_t m_Integrado{};
    double m_CambioDoc{};
    int32_t m_IdMoedaDoc{};
    int16_t m_JaImprimido{};
    int32_t m_VendedorID{};
    int32_t m_IdAux{};
    int32_t m_ArmazemID{};
    QString m_ArmazemCod{};
    double m_ValorTotEuro{};
    double m_ToIva{};
    double m_ToDesc{};
    double m_ToIliq{};
    double m_VaIva4{};
    double m_VaIva3{};
    double m_VaIva2{};
    double m_VaIva1{};
    double m_InIva4{};
    double m_InIva3{};
    double m_InIva2{};
    double m_InIva1{};
    double m_IVA4{};
    double m_IVA3{};
    double m_IVA2{};
    double m_IVA1{};
    int16_t m_Desc2{};
    int16_t m_Desc1{};
    uint8_t m_TipoDesc{};
    uint8_t m_TipoPvp{};
    QString m_DtFimDoc{};
    int32_t m_CentroCusto{};
    double m_Area{};
    double m_Volume{};
    QString m_Observacoes{};
    int16_t m_TipoDocumento{};
    QString m_ObsDocumento{};
    int32_t m_nVolumes{};
    double m_PesoDoc{};
    bool m_PodeAltCabecalho{};
    bool m_ClsLoad{};
    bool m_InsencaoIva{};
    bool m_ResultaProc{};
    bool m_PodeProcessar{};
    int16_t m_SituacaoProc{};
    int16_t m_Estado{};
    QString m_Expedicao{};
    QString m_DescargaHora{};
    QDateTime m_DescargaData{};
    QString m_Descarga{};
    QString m_CargaHora{};
    QDateTime m_CargaData{};
    // Kept beside slot 0 of m_CargaDescarga and not replaced by it, because Limpar empties the
    // slots while this text has to survive.
    QString m_Carga{};
    int16_t m_NDiasPag{};
    int32_t m_IdPagamento{};
    QString m_Pagamento{};
    QString m_nCtr{};
    QString m_CPostal{};
    QString m_Localidade{};
    QString m_Morada{};
    bool m_TodoImportado{};
    bool m_FoiImportado{};
    int16_t m_EntidadeTipo{};
    int32_t m_IDTipo{};
    QString m_Cod_Numero{};
    QString m_Referencia{};
    QString m_CodigoDesc{};
    int32_t m_EntidadeID{};
    QString m_EntidadeNome{};
    QString m_EntidadeCodigo{};
    QString m_RefInterna{};
    QString m_RefExterna{};
    int16_t m_Moeda{};
    QString m_CODIGO{};
    QDateTime m_DtEmissao{};
    QDateTime m_DtVencimento{};
    int32_t m_Numero{};
    double m_ValorTotal{};
    int32_t m_ID{};
    bool m_PodeEditar = false;
    std::array<QString, 21> m_CargaDescarga{};
    std::array<QString, 4> m_ExtraTexto{};
    std::array<int16_t, 4> m_ExtraVisto{};
};
