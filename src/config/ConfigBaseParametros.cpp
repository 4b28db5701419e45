// The parameter tables of the company configuration: ConfigParam (short values, at most 20
// characters) and ConfigBIG (long values, at most 500). Each key has one entry below, in
// the order the savers write the rows; the loader finds the same entries by key.
#include "db/RotinasEstrutura.h"
#include "base/SenhasPosto.h"
#include "base/ValoresPrograma.h"
#include "crypto/cls2004Criptar.h"
#include "crypto/Cls2001Criptar.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/BaseApoio.h"
#include "config/LeituraConfig.h"
#include "config/RotinasConfig.h"
#include "config/UtilizadorConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"

#include <QHash>
#include <span>
#include <type_traits>

namespace config {

using namespace leitura;

namespace {

// How a key's value is stored and read back.
enum class FormaParam : uint8_t {
    Texto,        // as is; read trimmed
    Bruto,        // as is; read with its blanks
    Flag,         // "1" / "0"
    Inteiro,      // 16-bit whole number
    Longo,        // 32-bit whole number
    SinalInteiro, // a leading blank unless negative; 16-bit
    SinalLongo,   // a leading blank unless negative; 32-bit
    Montante,     // money
    Data,         // yyyy-MM-dd
    Propria,      // the key's own functions
};

struct ChaveParam;
// The stored text of a key's property, and the property set from the value read (trimmed,
// and as stored, for the keys that keep their blanks).
using EscreverParam = QString (*)(const ConfigBase&, const ChaveParam&);
using LerParam = void (*)(ConfigBase&, const ChaveParam&, const QString& aparado, const QString& bruto);

// One key: a plain member of the form's type, or an indexed one (Indexado) or a property
// with accessors, through the functions given.
struct ChaveParam {
    const char* nome;
    FormaParam forma;
    union Membro {
        QString ConfigBase::*texto;
        bool ConfigBase::*flag;
        qint16 ConfigBase::*inteiro;
        qint32 ConfigBase::*longo;
        Currency ConfigBase::*montante;
        QDate ConfigBase::*data;
    } m{};
    int indice = 0;
    EscreverParam escrever = nullptr;
    LerParam ler = nullptr;

    static constexpr void exige(bool ok)
    {
        if (!ok) throw "key form and member type do not match";
    }
    constexpr ChaveParam(const char* n, FormaParam f, QString ConfigBase::*p)
        : nome(n), forma(f), m{.texto = p} { exige(f == FormaParam::Texto || f == FormaParam::Bruto); }
    constexpr ChaveParam(const char* n, FormaParam f, bool ConfigBase::*p)
        : nome(n), forma(f), m{.flag = p} { exige(f == FormaParam::Flag); }
    constexpr ChaveParam(const char* n, FormaParam f, qint16 ConfigBase::*p)
        : nome(n), forma(f), m{.inteiro = p} { exige(f == FormaParam::Inteiro || f == FormaParam::SinalInteiro); }
    constexpr ChaveParam(const char* n, FormaParam f, qint32 ConfigBase::*p)
        : nome(n), forma(f), m{.longo = p} { exige(f == FormaParam::Longo || f == FormaParam::SinalLongo); }
    constexpr ChaveParam(const char* n, FormaParam f, Currency ConfigBase::*p)
        : nome(n), forma(f), m{.montante = p} { exige(f == FormaParam::Montante); }
    constexpr ChaveParam(const char* n, FormaParam f, QDate ConfigBase::*p)
        : nome(n), forma(f), m{.data = p} { exige(f == FormaParam::Data); }
    constexpr ChaveParam(const char* n, EscreverParam e, LerParam l, int i = 0)
        : nome(n), forma(FormaParam::Propria), indice(i), escrever(e), ler(l) {}
};

QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Values of indexed members, by the member's element type.
QString textoParam(const QString& v) { return v; }
QString textoParam(bool v) { return flagTexto(v); }
QString textoParam(qint16 v) { return QString::number(v); }
QString textoParam(qint32 v) { return QString::number(v); }
template <class T>
T valorParam(const QString& v)
{
    if constexpr (std::is_same_v<T, QString>) return v;
    else if constexpr (std::is_same_v<T, bool>) return flag(v);
    else if constexpr (std::is_same_v<T, qint16>) return inteiro(v);
    else return longo(v);
}

template <auto M>
QString escreverIndexado(const ConfigBase& c, const ChaveParam& k) { return textoParam((c.*M)(k.indice)); }
template <auto M>
void lerIndexado(ConfigBase& c, const ChaveParam& k, const QString& v, const QString&)
{
    auto& membro = c.*M;
    membro.set(k.indice, valorParam<std::decay_t<decltype(membro(0))>>(v));
}
// A key of one element of an indexed member.
template <auto M>
constexpr ChaveParam indexada(const char* nome, int i) { return ChaveParam(nome, &escreverIndexado<M>, &lerIndexado<M>, i); }

// Properties with accessors of their own.
QString escreverDepTrf(const ConfigBase& c, const ChaveParam&) { return QString::number(c.DepTrf()); }
void lerDepTrf(ConfigBase& c, const ChaveParam&, const QString& v, const QString&)
{
    c.setDepTrf(qint16(inteiroEm(TextoParaMoeda(v).toDouble(), -32768, 32767)));
}
QString escreverBarAuto(const ConfigBase& c, const ChaveParam&) { return flagTexto(c.CodBarraAuto()); }
void lerBarAuto(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setCodBarraAuto(flag(v) ? 1 : 0); }
QString escreverOpPrd(const ConfigBase& c, const ChaveParam&) { return flagTexto(c.OP_ProdNormal()); }
void lerOpPrd(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setOP_ProdNormal(flag(v)); }
QString escreverMargem(const ConfigBase& c, const ChaveParam& k) { return c.Margens(k.indice).toString(); }
void lerMargem(ConfigBase& c, const ChaveParam& k, const QString& v, const QString&) { c.setMargens(k.indice, TextoParaMoeda(v)); }
QString escreverRefPd(const ConfigBase& c, const ChaveParam&) { return c.RefProcDoc(); }
void lerRefPd(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setRefProcDoc(v); }
QString escreverDtCertificacao(const ConfigBase& c, const ChaveParam&) { return dataTexto(c.DtCertificacao()); }
void lerDtCertificacao(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setDtCertificacao(TextoParaData(v)); }
QString escreverOrderYet(const ConfigBase& c, const ChaveParam&) { return c.OrderYET(); }
void lerOrderYet(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setOrderYET(v); }
QString escreverGlnCodF(const ConfigBase& c, const ChaveParam&) { return c.GLNCodF(); }
void lerGlnCodF(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setGLNCodF(v); }
QString escreverIdeSPap(const ConfigBase& c, const ChaveParam&) { return c.IDeSPap(); }
void lerIdeSPap(ConfigBase& c, const ChaveParam&, const QString& v, const QString&) { c.setIDeSPap(v); }
QString escreverCirculado(const ConfigBase& c, const ChaveParam&) { return flagTexto(c.Circulado51000()); }
// Its presence alone sets the flag, whatever its value.
void lerCirculado(ConfigBase& c, const ChaveParam&, const QString&, const QString&) { c.setCirculado51000(true); }

} // namespace

// Friend of ConfigBase: the key table reaches the private members through it.
struct ChavesConfig {
    static std::span<const ChaveParam> param();
    static const QHash<QString, const ChaveParam*>& indice();
    static QString valor(const ChaveParam& k, const ConfigBase& c);
    static void ler(const ChaveParam& k, ConfigBase& c, const QString& aparado, const QString& bruto);
};

std::span<const ChaveParam> ChavesConfig::param()
{
    using F = FormaParam;
    using C = ConfigBase;
    // In the order the saver writes the rows.
    static constexpr ChaveParam chaves[] = {
    {"INFONEW", F::Flag, &C::InfoNew},
    {"MARCA", F::Texto, &C::Marca},
    indexada<&C::Gama>("GAMA1", 0),
    indexada<&C::Gama>("GAMA2", 1),
    indexada<&C::Gama>("GAMA3", 2),
    indexada<&C::Gama>("GAMA4", 3),
    indexada<&C::Gama>("GAMA5", 4),
    indexada<&C::Gama>("GAMA6", 5),
    indexada<&C::Tecnicos>("SERTEC1", 0),
    indexada<&C::Tecnicos>("SERTEC2", 1),
    {"SINAL", F::Texto, &C::Sinalizacao},
    {"IMPEXP", F::Inteiro, &C::ImportExport},
    {"EXPNUM", F::Longo, &C::ExportNum},
    {"EXPTIPO", F::Inteiro, &C::ExportTipo},
    {"IVA", F::Montante, &C::IvaDefault},
    {"DEPTRF", &escreverDepTrf, &lerDepTrf},
    {"QTASS", F::Texto, &C::TextoAssociado},
    indexada<&C::StProd>("ST3PRD", 3),
    indexada<&C::StProd>("ST4PRD", 4),
    {"CARGA", F::Inteiro, &C::MapaCarga},
    {"BARAUTO", &escreverBarAuto, &lerBarAuto},
    {"BARTAM", F::Inteiro, &C::CodBarraDig},
    {"VERSAO", F::Texto, &C::UltimaVersao},
    {"VE_QOR", F::Texto, &C::QORVersao},
    {"LT", F::Flag, &C::LotesUsa},
    {"LTDEVS", F::Flag, &C::LotesDevSem},
    {"LTNOME", F::Texto, &C::LotesNome},
    {"PR_S_QT", F::Texto, &C::DocOutQt},
    {"PR_S_VAL", F::Texto, &C::DocOutVal},
    {"PR_E_QT", F::Texto, &C::DocInQt},
    {"PR_E_VAL", F::Texto, &C::DocInVal},
    indexada<&C::ProcDoc>("LOTE_FT", 0),
    indexada<&C::ProcDoc>("FT_RES", 1),
    indexada<&C::ProcDoc>("RES_FT", 2),
    indexada<&C::ProcDoc>("PROC_P", 3),
    indexada<&C::ProcDoc>("PROC_T", 4),
    {"PMC_CV", F::Flag, &C::PmcCV},
    indexada<&C::ImpExpProdutos>("IE_PD_0", 0),
    indexada<&C::ImpExpProdutos>("IE_PD_1", 1),
    indexada<&C::ImpExpMesas>("IE_ME_0", 0),
    indexada<&C::ImpExpMesas>("IE_ME_1", 1),
    indexada<&C::ImpExpEntidades>("IE_EN_0", 0),
    indexada<&C::ImpExpEntidades>("IE_EN_1", 1),
    indexada<&C::ImpExpTesouraria>("IE_TE_0", 0),
    indexada<&C::ImpExpTesouraria>("IE_TE_1", 1),
    indexada<&C::ImpExpOperacao>("IE_OP_0", 0),
    indexada<&C::ImpExpOperacao>("IE_OP_1", 1),
    {"IE_DOC", F::Flag, &C::ImpExpDocumentos},
    {"AS_ON", F::Flag, &C::TimerAss},
    {"AS_TIME", F::Inteiro, &C::TimerAssValor},
    {"AS_PAN", F::Flag, &C::PainelAss},
    indexada<&C::PainelInfo>("AS_PAN0", 0),
    indexada<&C::PainelInfo>("AS_PAN1", 1),
    indexada<&C::PainelInfo>("AS_PAN2", 2),
    indexada<&C::PainelInfo>("AS_PAN3", 3),
    indexada<&C::DocDt>("DT1DOC", 1),
    indexada<&C::DocDt>("DT2DOC", 2),
    indexada<&C::DocObs>("OB1DOC", 1),
    indexada<&C::DocObs>("OB2DOC", 2),
    indexada<&C::DocObs>("OB3DOC", 3),
    {"GD", F::Flag, &C::GerirDoc},
    {"BDDOC", F::Texto, &C::BDVarq},
    {"FL_PRD", F::Flag, &C::FL_ProdSimples},
    {"OP_PRD", &escreverOpPrd, &lerOpPrd},
    {"R_FT_P", F::Longo, &C::Regra_FL},
    {"R_OP_P", F::Longo, &C::Regra_OP},
    {"R_PE_P", F::Longo, &C::Regra_PE},
    {"R_SN_P", F::Longo, &C::Regra_PE_SN},
    {"LISTA", F::Flag, &C::IgnoraMesProc},
    {"D_OP_P", F::Inteiro, &C::DiasProducao},
    {"PL_001", F::Flag, &C::PlanearNecess},
    {"PL_002", F::Flag, &C::PlanearProd},
    {"PL_003", F::Flag, &C::PlanearEnc},
    {"R_GP_P", F::Longo, &C::Regra_GP},
    {"R_PMC", F::Longo, &C::Regra_PMC},
    {"RT_SP", F::Flag, &C::TempoSimples},
    {"RI_PR", F::Texto, &C::RefInvalida},
    {"BPR_I", F::Flag, &C::BloqPrImp},
    {"NOT_I", F::Flag, &C::NotasImp},
    {"ALI_I", F::Flag, &C::AnuladasImp},
    {"LT_CL", F::Flag, &C::LotesClose},
    {"SF_CY", F::Texto, &C::SAFTCSCity},
    {"SF_NU", F::Texto, &C::SAFTCSNumero},
    {"SF_CS", F::Montante, &C::SAFTCSocial},
    {"SF_TE", F::Inteiro, &C::SAFTTipoSistema},
    {"SF_ES", F::Texto, &C::SAFTEstabelecimento},
    {"MG_PR", F::Flag, &C::UsaPercentagem},
    {"MAR1", &escreverMargem, &lerMargem, 1},
    {"MAR2", &escreverMargem, &lerMargem, 2},
    {"MAR3", &escreverMargem, &lerMargem, 3},
    {"MAR4", &escreverMargem, &lerMargem, 4},
    indexada<&C::StEnt>("ST1ENT", 1),
    indexada<&C::StEnt>("ST2ENT", 2),
    indexada<&C::StEnt>("ST3ENT", 3),
    indexada<&C::OBSEnt>("OBS1EN", 1),
    indexada<&C::OBSEnt>("OBS2EN", 2),
    indexada<&C::OBSEnt>("OBS3EN", 3),
    indexada<&C::ControloOP>("CTRP01", 1),
    indexada<&C::ControloOP>("CTRP02", 2),
    indexada<&C::ControloOP>("CTRP03", 3),
    indexada<&C::ControloOP>("CTRP04", 4),
    indexada<&C::ControloOP>("CTRP05", 5),
    indexada<&C::ControloOP>("CTRP06", 6),
    indexada<&C::ControloOP>("CTRP07", 7),
    indexada<&C::ControloOP>("CTRP08", 8),
    {"REF_PD", &escreverRefPd, &lerRefPd},
    {"DGCI83", &escreverDtCertificacao, &lerDtCertificacao},
    {"ORDYET", &escreverOrderYet, &lerOrderYet},
    {"IDDYET", &escreverGlnCodF, &lerGlnCodF},
    {"IDESPAP", &escreverIdeSPap, &lerIdeSPap},
    {"CIUSLN", F::Inteiro, &C::CIUSLine},
    {"NUMYET", F::Longo, &C::Entradas},
    {"ETFOON", F::Flag, &C::eTaxFreeON},
    {"ETFNIF", F::Texto, &C::eTaxFreeNIF},
    {"ETFIVA", F::Texto, &C::eTaxFreeIIVA},
    {"PRODDP", F::Inteiro, &C::ProdTipoDupl},
    indexada<&C::ProdProcDept>("PRDD01", 1),
    indexada<&C::ProdProcDept>("PRDD02", 2),
    indexada<&C::ProdProcDept>("PRDD03", 3),
    indexada<&C::ProdProcDept>("PRDD04", 4),
    indexada<&C::ProdProcTrab>("PRDT01", 1),
    indexada<&C::ProdProcTrab>("PRDT02", 2),
    indexada<&C::ProdProcTrab>("PRDT03", 3),
    indexada<&C::ProdProcTrab>("PRDT04", 4),
    indexada<&C::ProdProcTrab>("PRDT05", 5),
    indexada<&C::ProdProcTrab>("PRDT06", 6),
    indexada<&C::ProdProcTrab>("PRDT07", 7),
    indexada<&C::ProdProcTrab>("PRDT08", 8),
    indexada<&C::ProdProcTrab>("PRDT09", 9),
    indexada<&C::ProdProcTrab>("PRDT10", 10),
    indexada<&C::ProdDocEnc>("PRDE01", 1),
    indexada<&C::ProdDocEnc>("PRDE02", 2),
    indexada<&C::ProdDocEnc>("PRDE03", 3),
    {"PRDOPM", F::Inteiro, &C::EmailTipo},
    {"PRDLTO", F::Longo, &C::QtLTOrladora},
    indexada<&C::Matriz_IVA_Lin>("IVAL01", 1),
    indexada<&C::Matriz_IVA_Lin>("IVAL02", 2),
    indexada<&C::Matriz_IVA_Lin>("IVAL03", 3),
    indexada<&C::Matriz_IVA_Lin>("IVAL04", 4),
    indexada<&C::Matriz_IVA_Lin>("IVAL05", 5),
    indexada<&C::Matriz_IVA_Col>("IVAC01", 1),
    indexada<&C::Matriz_IVA_Col>("IVAC02", 2),
    indexada<&C::Matriz_IVA_Col>("IVAC03", 3),
    indexada<&C::Matriz_IVA_Col>("IVAC04", 4),
    indexada<&C::Matriz_IVA_Col>("IVAC05", 5),
    {"ACTTX", F::Flag, &C::TextosActivos},
    {"PUCPR", F::Flag, &C::PUCProduto},
    {"DIA01", F::Inteiro, &C::GTDiasAntes},
    {"DIA02", F::Inteiro, &C::GTDiasDepois},
    indexada<&C::RegraTabOrla>("RTO00", 0),
    indexada<&C::RegraTabOrla>("RTO01", 1),
    indexada<&C::RegraTabOrla>("RTO02", 2),
    indexada<&C::RegraTabOrla>("RTO03", 3),
    indexada<&C::RegraTabOrla>("RTO04", 4),
    indexada<&C::RegraTabOrla>("RTO05", 5),
    indexada<&C::RegraTabOrla>("RTO06", 6),
    {"IVA01", F::Texto, &C::CodIIva_Nac},
    {"IVA02", F::Texto, &C::CodIIva_CEE},
    {"IVA03", F::Texto, &C::CodIIva_Ter},
    {"IVA04", F::Texto, &C::CodIIva_Adq},
    {"AT_EP", F::Inteiro, &C::At_Espera},
    {"AT_LT", F::Inteiro, &C::At_LimiteLote},
    {"AT_LD", F::Inteiro, &C::At_LimiteDoc},
    {"AT_PT", F::Flag, &C::AT_Ligar1192},
    {"AT_16", F::Flag, &C::AT_Ligar160},
    {"AT_74", F::Flag, &C::AT_Ligar274},
    {"AT_AF", F::Flag, &C::AT_AutoFT},
    // Its presence alone sets the flag, whatever its value.
    {"AT_51", &escreverCirculado, &lerCirculado},
    {"BACKS", F::SinalInteiro, &C::BackupDias},
    {"MA_ID", F::SinalLongo, &C::MarcenariaID},
    {"E_CAE", F::Texto, &C::EmpCAE},
    {"EM_ID", F::SinalLongo, &C::EmbalagemID},
    {"ET_EC", F::SinalLongo, &C::EtiqListaEnc},
    {"ET_GR", F::SinalLongo, &C::EtiqListaGrp},
    {"US_SO", F::Flag, &C::UsaSoPastaAnexos},
    {"DT_EN", F::Data, &C::DataCtrEncomenda},
    {"FM_LN", F::Flag, &C::FazMovLineares},
    {"R_GC_P", F::Longo, &C::Regra_GCorte},
    {"PR_OFF", F::Flag, &C::PromocaoOFF},
    {"EX_AT", F::Flag, &C::ListaDocAT},
    {"DAY_RJ", F::Longo, &C::DiasRejeitados},
    {"RF_CG", F::Texto, &C::RefCarga},
    {"PRODAT", F::Inteiro, &C::ProdTipoFiscal},
    {"PRODIV", F::Flag, &C::TrocaDescProduto},
    {"PRODF01", F::Bruto, &C::ProdFile1},
    {"PRODF02", F::Bruto, &C::ProdFile2},
    {"PRODE01", F::Texto, &C::ProdFile1Ext},
    {"PRODE02", F::Texto, &C::ProdFile2Ext},
    {"PRODEF1", F::Flag, &C::ProdFileCodBar},
    {"PDCTB01", F::Texto, &C::CtbProdMerc},
    {"PDCTB02", F::Texto, &C::CtbProdMercCP},
    {"PDCTB03", F::Texto, &C::CtbProdMTMS},
    {"PDCTB04", F::Texto, &C::CtbProdMTMSCP},
    {"FT_TQT", F::Texto, &C::TxtQTAssFT},
    {"GD_AT1", F::Longo, &C::VarqSVAtalho1},
    {"GD_AT2", F::Longo, &C::VarqSVAtalho2},
    {"GD_SP", F::Longo, &C::VarqSVSeparador},
    {"GD_PA", F::Longo, &C::VarqSVPasta},
    {"IGCLFO", F::Flag, &C::IgnoraLigCliFor},
    {"PRDTRD", F::Flag, &C::Idiomas},
    {"DOCEXT", F::Flag, &C::DocExternos},
    {"IGNRTA", F::Flag, &C::IgnoraResTrfArm},
    {"DE_FT01", F::Inteiro, &C::ColunaDE_Marca},
    {"DE_FT02", F::Inteiro, &C::ColunaDE_Extra},
    {"DE_FT03", F::Inteiro, &C::ColunaDE_Financeiro},
    {"PR_PROM", F::Flag, &C::SinalizaPromo},
    {"NU_CNTP", F::Flag, &C::IgnoraContactos},
    {"US_NIFS", F::Flag, &C::IgnoraRGPD_NIFCF},
    {"LOG_OFF", F::Flag, &C::RGPDLogs},
    {"NM_ABRV", F::Texto, &C::NomeAbreviado},
    // The three families (MENU, RGPD, ERPD) are written here, after NM_ABRV; the
    // saver produces their rows itself. These last keys follow them.
    {"SF_EMAIL", F::Flag, &C::SAFTPorEmail},
    {"SF_ZIP", F::Flag, &C::SAFTZipado},
    {"EXSAFT", F::Texto, &C::DataExpSaftTx},
    {"CARGSIT", F::Texto, &C::CargaSitEncIN},
    {"VARQSC", F::Flag, &C::VarqScannerAuto},
    {"VARQAP", F::Flag, &C::VarqPagVerDoc},
    {"EXTRF", F::Inteiro, &C::TipoDtExtF},
    {"NCOMB", F::Flag, &C::UsaNCombustiveis},
    {"UTEXP", F::Flag, &C::UsaTabExpedicao},
    {"NIFTOC", F::Texto, &C::NifTOC},
    };
    return chaves;
}

QString ChavesConfig::valor(const ChaveParam& k, const ConfigBase& c)
{
    switch (k.forma) {
    case FormaParam::Texto:
    case FormaParam::Bruto: return c.*k.m.texto;
    case FormaParam::Flag: return flagTexto(c.*k.m.flag);
    case FormaParam::Inteiro: return QString::number(c.*k.m.inteiro);
    case FormaParam::Longo: return QString::number(c.*k.m.longo);
    case FormaParam::SinalInteiro: return sinal(c.*k.m.inteiro);
    case FormaParam::SinalLongo: return sinal(c.*k.m.longo);
    case FormaParam::Montante: return (c.*k.m.montante).toString();
    case FormaParam::Data: return dataTexto(c.*k.m.data);
    case FormaParam::Propria: return k.escrever(c, k);
    }
    return {};
}

void ChavesConfig::ler(const ChaveParam& k, ConfigBase& c, const QString& v, const QString& bruto)
{
    switch (k.forma) {
    case FormaParam::Texto: c.*k.m.texto = v; break;
    case FormaParam::Bruto: c.*k.m.texto = bruto; break;
    case FormaParam::Flag: c.*k.m.flag = flag(v); break;
    case FormaParam::Inteiro:
    case FormaParam::SinalInteiro: c.*k.m.inteiro = inteiro(v); break;
    case FormaParam::Longo:
    case FormaParam::SinalLongo: c.*k.m.longo = longo(v); break;
    case FormaParam::Montante: c.*k.m.montante = TextoParaMoeda(v); break;
    case FormaParam::Data: c.*k.m.data = TextoParaData(v); break;
    case FormaParam::Propria: k.ler(c, k, v, bruto); break;
    }
}

const QHash<QString, const ChaveParam*>& ChavesConfig::indice()
{
    static const QHash<QString, const ChaveParam*> h = [] {
        QHash<QString, const ChaveParam*> m;
        for (const ChaveParam& c : param()) m.insert(QLatin1String(c.nome), &c);
        return m;
    }();
    return h;
}

namespace {
// The index of a family key: the number after its prefix, rounded to 16 bits.
int indiceFamilia(const QString& chave, int inicio) { return inteiro(chave.mid(inicio)); }

QString chaveBIG(const QString& letra, int n) { return letra + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }
} // namespace

// ---------------------------------------------------------------------------------------
// Loading

platform::Resultado criaTabelaConfig(db::Connection& cn, const QString& nome)
{
    db::SchemaSet s;
    db::declareAllTables(s);
    db::SchemaSet so;
    if (const auto* t = s.find(nome)) so.table(t->name) = *t;
    return db::createTables(cn, so);
}

namespace {
// A table that could not be made leaves its settings at their defaults: told, and the load
// goes on.
void avisaSeFalhou(const platform::Resultado& r, const db::Connection& cn, const QString& texto, QList<ConfigBase::AvisoLeitura>& avisos)
{
    if (!r) avisos.append({texto, cn.lastErrorNumber(), r.paraRegisto()});
}
} // namespace

platform::Resultado ConfigBase::CriarTabelaParametros(db::Connection& cn) { return criaTabelaConfig(cn, QStringLiteral("ConfigParam")); }

platform::Resultado ConfigBase::CriarTabelaBIG(db::Connection& cn) { return criaTabelaConfig(cn, QStringLiteral("ConfigBIG")); }

void ConfigBase::LoadParametros(db::Connection& cn, QList<AvisoLeitura>& avisos)
{
    if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigParam"), cn)) {
        avisaSeFalhou(CriarTabelaParametros(cn), cn, QStringLiteral("FALHA AO CRIAR TABELA DE PARAMETROS"), avisos);
        return;
    }
    InfoNew = false;
    Marca.clear();
    for (int i = 0; i <= 5; ++i) Gama.set(i, QString());
    Tecnicos.set(0, QString());
    Tecnicos.set(1, QString());
    ExportNum = 0;
    ExportTipo = 0;
    DocDt.set(1, QStringLiteral(" Data 1"));
    DocDt.set(2, QStringLiteral(" Data 2"));
    for (int i = 1; i <= 3; ++i) {
        DocObs.set(i, QStringLiteral(" Obs %1").arg(i));
        OBSEnt.set(i, QStringLiteral(" Obs %1").arg(i));
    }
    StEnt.set(1, QStringLiteral("Recolha de Tempos"));
    StEnt.set(2, QStringLiteral(" N/D"));
    StEnt.set(3, QStringLiteral(" N/D"));

    {
        db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ConfigParam"));
        const auto& indice = ChavesConfig::indice();
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString chave = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
            const QString bruto = rs.Text(QStringLiteral("ValueCFG"));
            const QString valor = bruto.trimmed();
            const QString familia = chave.left(4);
            if (familia == QLatin1String("MENU")) {
                MenuTexto.set(indiceFamilia(chave, 4), valor);
            } else if (familia == QLatin1String("RGPD")) {
                const int n = indiceFamilia(chave, 4);
                if (n < 0 || n > 40) throw foraDoIndice();
                rgpdCampos_[n] = inteiro(valor);
            } else if (familia == QLatin1String("ERPD")) {
                const int n = indiceFamilia(chave, 4);
                if (n < 0 || n > 40) throw foraDoIndice();
                rgpdEsquece_[n] = flag(valor);
            } else if (const ChaveParam* k = indice.value(chave)) {
                ChavesConfig::ler(*k, *this, valor, bruto);
            }
        }
    }

    LoadParametrosBIG(cn, avisos);
}

void ConfigBase::LoadParametrosBIG(db::Connection& cn, QList<AvisoLeitura>& avisos)
{
    if (!DV2004RotinasBase::ExisteCampo(QStringLiteral("FieldCFG"), QStringLiteral("ConfigBig"), cn)) {
        avisaSeFalhou(CriarTabelaBIG(cn), cn, QStringLiteral("FALHA AO CRIAR TABELA DE GRANDES PARAMETROS"), avisos);
        return;
    }
    QString senhaEmailAntiga, senhaATAntiga;
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ConfigBIG"));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chave = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
        QString valor = rs.Text(QStringLiteral("ValueCFG"));
        RepoeApostrofos(valor);
        if (chave.isEmpty()) continue;
        const QChar letra = chave[0];
        if (QStringLiteral("PRAFEWB").contains(letra)) {
            const int n = indiceFamilia(chave, 1);
            switch (letra.unicode()) {
            case 'P': setParametroBIG(n, valor); break;
            case 'R': setRGPDAutoriza(n, valor); break;
            case 'A':
                if (n == 1) EmailSMTP = valor;
                else if (n == 2) EmailNome = valor;
                else if (n == 3) EmailLogin = valor;
                else if (n == 4) {
                    // One that does not decipher is left in its row, not taken for no password.
                    const auto antiga = DescryptaSenhaEmail(valor);
                    if (antiga) senhaEmailAntiga = *antiga;
                }
                else if (n == 5) EmailBCC = valor;
                else if (n == 6) EmailSSL = flag(valor);
                else if (n == 7) EmailSemTLS = flag(valor);
                break;
            case 'F':
                if (n == 1) PathFileAnexos = valor;
                break;
            case 'E':
                if (n == 1) CertDigPath = valor;
                else if (n == 2) DocSignedPath = valor;
                break;
            case 'W':
                if (n == 1) KeyWebNIFpt = valor;
                break;
            case 'B':
                if (n == 1) {
                    At_User = valor;
                } else if (n == 2 && !valor.isEmpty()) {
                    const auto c = crypto::Cls2001Criptar::Desencripta(valor, QString(empresa().EmpresaNCtr()).remove(u' '));
                    senhaATAntiga = c ? c->texto : QString();
                }
                break;
            }
        } else if (chave == QLatin1String("XBDEXT")) {
            BDApoio = valor;
        } else if (chave == QLatin1String("XFSAGE")) {
            FiltroDocSage = valor;
        } else if (chave == QLatin1String("XTFREE")) {
            eTaxFreePasta = valor;
        } else if (chave == QLatin1String("SF_MSG")) {
            SAFTEmailMsg = valor;
        } else if (chave == QLatin1String("SF_ASS")) {
            SAFTAssunto = valor.trimmed();
        } else if (chave == QLatin1String("SF_PARA")) {
            SAFTEmailTO = valor.trimmed();
        } else if (chave == QLatin1String("SF_CC")) {
            SAFTEmailCC = valor.trimmed();
        } else if (chave == QLatin1String("LST_ARM")) {
            ListaArmazens = valor.trimmed();
        }
    }
    // The passwords are this sale point's own, under its machine secret. One an older version
    // kept in the database is taken into this sale point's settings and then cleared there, so
    // no copy of the database holds it from now on.
    EmailSenha = SenhasPosto::Le(QStringLiteral("Email"), identidadeEmail());
    At_Senha = SenhasPosto::Le(QStringLiteral("AT"), identidadeAT());
    const auto converte = [&](const QString& antiga, QString& senha, const QString& tipo, const QString& identidade,
                              const char* campo) {
        if (antiga.isEmpty()) return;
        if (senha.isEmpty()) {
            // Not taken: the old row stays, and the next read tries again.
            if (const platform::Resultado r = SenhasPosto::Guarda(tipo, identidade, antiga); r) senha = antiga;
            else qWarning("%s", qPrintable(r.paraRegisto()));
        }
        if (senha != antiga) return;
        try {
            cn.Exec(QStringLiteral("UPDATE ConfigBIG SET ValueCFG = '' WHERE FieldCFG = '%1'").arg(QLatin1String(campo)));
        } catch (const std::exception&) {
            // A connection that may not write keeps the old row; the next save clears it.
        }
    };
    converte(senhaEmailAntiga, EmailSenha, QStringLiteral("Email"), identidadeEmail(), "A004");
    converte(senhaATAntiga, At_Senha, QStringLiteral("AT"), identidadeAT(), "B002");
    // On SQLite the support database is a file attached to the company connection, which
    // cannot happen inside the transaction of an import or a cancellation: it is attached
    // now. A bad name or a missing file is told by the first statement that needs it.
    if (!BDApoio.trimmed().isEmpty() && cn.motor().BasesAnexadas()) {
        try {
            (void)BaseApoio::Tabela(cn, BDApoio, QString());
        } catch (const std::exception&) {
        }
    }
}

QMap<QString, QString> ConfigBase::ParametrosBIG(db::Connection& cn, const QStringList& chaves)
{
    QMap<QString, QString> r;
    for (db::Recordset rs = cn.Query(QStringLiteral("SELECT FieldCFG, ValueCFG FROM ConfigBIG")); !rs.Eof(); rs.MoveNext()) {
        const QString chave = rs.Text(QStringLiteral("FieldCFG")).trimmed().toUpper();
        if (!chaves.contains(chave)) continue;
        QString valor = rs.Text(QStringLiteral("ValueCFG"));
        RepoeApostrofos(valor);
        r[chave] = valor;
    }
    return r;
}

void ConfigBase::GravaParametrosBIG(db::Connection& cn, const QList<MudancaParametro>& mudancas, QList<MudancaParametro>* outros)
{
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    const QString dia = SQLData(QDate::currentDate()), quem = SQLTextoLiteral(utilizador().CODIGO());
    for (const MudancaParametro& m : mudancas) {
        // What is stored now, in the form the screen read: a row another sale point rewrote since
        // the screen showed it keeps that sale point's value.
        QString agora;
        bool existe = false;
        for (db::Recordset rs = cn.Query(QStringLiteral("SELECT ValueCFG FROM ConfigBIG WHERE FieldCFG = ?"), {m.chave}); !rs.Eof();
             rs.MoveNext()) {
            agora = rs.Text(0);
            existe = true;
        }
        const QString bruto = agora;
        RepoeApostrofos(agora);
        if (agora != m.antes) {
            if (outros) *outros << MudancaParametro{m.chave, m.antes, agora};
            continue;
        }
        const QString novo = SQLTextoMax(m.depois, 500);
        if (!existe) {
            cn.Exec(QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) VALUES (%1, %2, %3, %4)")
                        .arg(SQLTextoLiteral(m.chave), novo, dia, quem));
        } else if (cn.Exec(QStringLiteral("UPDATE ConfigBIG SET ValueCFG = %1, RegistoCFG = %2, UserCFG = %3 WHERE FieldCFG = ? AND ValueCFG = ?")
                               .arg(novo, dia, quem),
                           {m.chave, bruto})
                   == 0) {
            if (outros) *outros << MudancaParametro{m.chave, m.antes, QString()};
        }
    }
    if (!t.Commit()) cn.throwLastError();
}

// ---------------------------------------------------------------------------------------
// Saving

namespace {
// Runs the statements of one rewrite; the first failure throws db::DbError.
void executar(db::Connection& cn, const QStringList& sqls)
{
    for (const QString& sql : sqls) cn.Exec(sql);
}

} // namespace

void ConfigBase::SaveParametros(db::Connection& cn)
{
    const QString cabeca = QStringLiteral("INSERT INTO ConfigParam (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (");
    {
        db::Transaccao t(cn);
        if (!t.ok()) cn.throwLastError();
        cn.Exec(QStringLiteral("DELETE FROM ConfigParam"));
        const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(")");
        QStringList lote;
        auto linha = [&](const QString& chave, const QString& literal) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("',") + literal + cauda;
        };
        auto familia = [&](const QString& chave, const QString& valor) {
            lote << cabeca + SQLTextoLiteral(chave) + QStringLiteral(", ") + SQLTextoLiteral(valor) + cauda;
        };
        for (const ChaveParam& k : ChavesConfig::param()) {
            const QLatin1String nome(k.nome);
            if (nome == QLatin1String("BDDOC") && !GerirDoc) continue;
            // Its presence alone turns the backup and locking rules on: written only while on.
            if (nome == QLatin1String("AT_51") && !circulado51000_) continue;
            if (nome == QLatin1String("DGCI83")) {
                linha(nome, SQLData(DtCertificacao()));
            } else {
                linha(nome, SQLTextoLiteral(ChavesConfig::valor(k, *this)));
            }
            if (nome == QLatin1String("NM_ABRV")) {
                for (int i = 0; i <= 50; ++i) familia(QStringLiteral("MENU%1").arg(i, 2, 10, QLatin1Char('0')), MenuTexto(i));
                for (int i = 0; i <= 40; ++i) familia(QStringLiteral("RGPD%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(RGPDCampos(i)));
                for (int i = 0; i <= 40; ++i) familia(QStringLiteral("ERPD%1").arg(i, 2, 10, QLatin1Char('0')), flagTexto(RGPDEsquece(i)));
            }
        }
        executar(cn, lote);
        if (!t.Commit()) cn.throwLastError();
    }
}

void ConfigBase::SaveParametrosBIG(db::Connection& cn)
{
    db::Transaccao t(cn);
    if (!t.ok()) cn.throwLastError();
    {
        cn.Exec(QStringLiteral("DELETE FROM ConfigBIG"));
        const QString cauda = QStringLiteral(", ") + SQLData(QDate::currentDate()) + QStringLiteral(", ") + SQLTextoLiteral(utilizador().CODIGO()) + QStringLiteral(")");
        const QString cabeca = QStringLiteral("INSERT INTO ConfigBIG (FieldCFG, ValueCFG, RegistoCFG, UserCFG) ") + QStringLiteral(" VALUES (");
        QStringList lote;
        auto cortado = [&](const QString& chave, const QString& valor) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("', ") + SQLTextoMax(valor, 500) + cauda;
        };
        auto inteiro = [&](const QString& chave, const QString& valor) {
            lote << cabeca + QStringLiteral("'") + chave + QStringLiteral("',") + SQLTextoLiteral(valor) + cauda;
        };
        for (int i = 1; i <= 12; ++i) cortado(chaveBIG(QStringLiteral("P"), i), ParametroBIG(i));
        cortado(QStringLiteral("A001"), EmailSMTP);
        cortado(QStringLiteral("A002"), EmailNome);
        cortado(QStringLiteral("A003"), EmailLogin);
        cortado(QStringLiteral("A004"), QString()); // the password is each sale point's own
        cortado(QStringLiteral("A005"), EmailBCC);
        cortado(QStringLiteral("A006"), flagTexto(EmailSSL));
        cortado(QStringLiteral("A007"), flagTexto(EmailSemTLS));
        cortado(QStringLiteral("B001"), At_User);
        cortado(QStringLiteral("B002"), QString());
        cortado(QStringLiteral("F001"), PathFileAnexos);
        cortado(QStringLiteral("W001"), KeyWebNIFpt);
        inteiro(QStringLiteral("XBDEXT"), BDApoio.left(500));
        inteiro(QStringLiteral("XFSAGE"), FiltroDocSage.left(500));
        inteiro(QStringLiteral("XTFREE"), eTaxFreePasta.left(500));
        for (int i = 0; i <= 11; ++i) cortado(chaveBIG(QStringLiteral("R"), i), RGPDAutoriza(i));
        inteiro(QStringLiteral("SF_ASS"), SAFTAssunto);
        inteiro(QStringLiteral("SF_PARA"), SAFTEmailTO);
        inteiro(QStringLiteral("SF_CC"), SAFTEmailCC);
        cortado(QStringLiteral("SF_MSG"), SAFTEmailMsg);
        cortado(QStringLiteral("LST_ARM"), ListaArmazens);
        cortado(QStringLiteral("E001"), CertDigPath);
        cortado(QStringLiteral("E002"), DocSignedPath);
        executar(cn, lote);
        if (!t.Commit()) cn.throwLastError();
    }
    platform::Resultado r = SenhasPosto::Guarda(QStringLiteral("Email"), identidadeEmail(), EmailSenha);
    if (r) r = SenhasPosto::Guarda(QStringLiteral("AT"), identidadeAT(), At_Senha);
    if (!r) throw db::DbError(0, QStringLiteral("A senha não ficou guardada neste posto: ") + r.texto());
}

void ConfigBase::LeSenhaEmail() { EmailSenha = SenhasPosto::Le(QStringLiteral("Email"), identidadeEmail()); }

platform::Resultado ConfigBase::GuardaSenhaEmail() { return SenhasPosto::Guarda(QStringLiteral("Email"), identidadeEmail(), EmailSenha); }

QString ConfigBase::identidadeEmail() const { return EmailSMTP.trimmed() + u'\n' + EmailLogin.trimmed(); }
QString ConfigBase::identidadeAT() const
{
    return At_User.trimmed() + u'\n' + QString(empresa().EmpresaNCtr()).remove(u' ');
}

// The e-mail password is kept under a key every sale point of the company reads alike: a
// setting of its own, the earlier built-in key its default.
namespace {
QString chaveEmail() { return DV2004RotinasBase::LerRegisto(QStringLiteral("Email"), QStringLiteral("ChaveSenha"), QStringLiteral("#%")); }
}

QString ConfigBase::EncryptaSenhaEmail(const QString& texto)
{
    const auto c = crypto::cls2004Criptar::Encripta(texto.trimmed(), chaveEmail());
    return c ? c->texto : QString();
}

platform::ResultadoDe<QString> ConfigBase::DescryptaSenhaEmail(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return QString();
    const auto c = crypto::cls2004Criptar::Desencripta(texto.trimmed(), chaveEmail());
    if (!c) return c.resultado();
    return c->texto;
}

} // namespace config
