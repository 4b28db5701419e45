/*
 * Keeps the company's base configuration: default values, the load from the database and the save.
 * LoadConfig goes back to the defaults, then reads the company row, the parameters, the last
 * backup, the e-invoice settings and, where one is in use, the archive's configuration. A failure
 * in the row or the parameters ends the load, while one in the later parts becomes a notice in its
 * result. SaveConfig writes the row and the parameters in one transaction and the archive after
 * it. The data of empresa() must be in place before a load, which takes the currency and the tax
 * number from it.
 */
#include "config/ConfigBase.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "config/ClsVarqTabelas.h"
#include "config/Cls2004Empresa.h"
#include "config/LeituraConfig.h"
#include "config/RegistoBackup.h"
#include "config/RotinasConfig.h"
#include "db/TipoFalha.h"
#include "config/UtilizadorConfig.h"
#include "config/clsVarqCfgBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"

#include <QCoreApplication>

namespace config {

using namespace leitura;

namespace {
// Heads the failures of the load and also the notices for a column that had to be added.
const QString kErroLer = QStringLiteral("ERRO AO LER DADOS DA CONFIGURAÇÃO BASE");

QString pastaPrograma() { return QCoreApplication::applicationDirPath(); }

// A column of the company row as text; a missing column is a read failure, as it was
// for the classic field access.
QString coluna(const db::Recordset& rs, const char* nome)
{
    const QString n = QString::fromLatin1(nome);
    // The exception is of the type that falhou and grupo catch in lerLinhaEmpresa: read inside
    // them, an absent column leads to a default or an upgrade; read outside them, it fails the
    // load.
    if (!rs.HasField(n)) throw db::DbError(-1, QStringLiteral("Coluna inexistente: ") + n);
    return rs.Text(n);
}
// Blankness is judged on the trimmed text, but v comes back as given: ("  ", "PVP") gives "PVP"
// and (" A", "PVP") gives " A". Callers trim first where they need it.
QString naoBranco(const QString& v, const QString& padrao) { return v.trimmed().isEmpty() ? padrao : v; }

// A column upgrade: its failure stops the load.
void actualizar(db::Connection& cn, const QStringList& sqls)
{
    // The statements run in list order, since the UPDATE fills a column that the ALTER before it
    // adds.
    for (const QString& sql : sqls) cn.Exec(sql);
}
} // namespace

ConfigBase& configBase()
{
    // Built at the first call with the defaults alone; the database is not read until LoadConfig.
    static ConfigBase instance;
    return instance;
}

ConfigBase::ConfigBase() { Inicializar(); }
ConfigBase::~ConfigBase() = default;

// ---------------------------------------------------------------------------------------
// Accessors with logic

bool ConfigBase::RGPDDeveEsquecer(int n) const
{
    // Valid numbers run from 0 to 40. This reader throws outside them, while RGPDEsquece answers
    // false for the same number.
    if (n < 0 || n > 40) throw foraDoIndice();
    return rgpdEsquece_[n];
}
bool ConfigBase::RGPDEsquece(int n) const { return n >= 0 && n <= 40 && rgpdEsquece_[n]; }
void ConfigBase::setRGPDEsquece(int n, bool v)
{
    if (n >= 0 && n <= 40) rgpdEsquece_[n] = v;
}
qint16 ConfigBase::RGPDCamposStatus(int n) const
{
    // Gives the stored value and throws outside 0 to 40; RGPDCampos is the lenient reader and
    // overrides some of the numbers.
    if (n < 0 || n > 40) throw foraDoIndice();
    return rgpdCampos_[n];
}
qint16 ConfigBase::RGPDCampos(int n) const
{
    if (n < 0 || n > 40) return 0;
    // Numbers 10 to 13 and 35 to 38 read as 5 whatever is stored. With 2 stored at 12,
    // RGPDCampos(12) gives 5 and RGPDCamposStatus(12) gives 2; at 9 both give the stored value.
    if ((n >= 10 && n <= 13) || (n >= 35 && n <= 38)) return 5;
    return rgpdCampos_[n];
}
void ConfigBase::setRGPDCampos(int n, qint16 v)
{
    if (n >= 0 && n <= 40) rgpdCampos_[n] = v;
}
bool ConfigBase::RGPDAutorizaON(int n) const { return n >= 0 && n <= 11 && !rgpdAutoriza_[n].trimmed().isEmpty(); }
QString ConfigBase::RGPDAutorizaUse(int n) const
{
    // An authorisation is in use when its text is not blank. This reader puts "N/Utilizado" in
    // place of a blank one, where RGPDAutoriza returns the text as stored.
    return RGPDAutorizaON(n) ? rgpdAutoriza_[n] : QStringLiteral("N/Utilizado");
}
QString ConfigBase::RGPDAutoriza(int n) const { return n >= 0 && n <= 11 ? rgpdAutoriza_[n] : QString(); }
void ConfigBase::setRGPDAutoriza(int n, const QString& v)
{
    if (n >= 0 && n <= 11) rgpdAutoriza_[n] = v;
}
void ConfigBase::setBACKLast_DtHr(const QString& v)
{
    // A blank time is stored as a very old one, so what is set here is not blank. Inicializar
    // clears the field directly instead, and it stays empty until LoadConfig's backup lookup
    // succeeds.
    backLastDtHr_ = v.trimmed().isEmpty() ? QStringLiteral("1900-01-01 00:00:00") : v;
}
// The stored flag has effect only while the licence country is exactly "PT".
bool ConfigBase::Circulado51000() const { return circulado51000_ && empresa().LicencaPais == QLatin1String("PT"); }
QDate ConfigBase::DtCertificacao() const
{
    const QDate limite(2011, 1, 1);
    // The limit is a ceiling and also the default: 30 June 2010 is returned as stored, while a
    // date in 2013 or an invalid one gives 1 January 2011.
    return dtCertificacao_.isValid() && dtCertificacao_ <= limite ? dtCertificacao_ : limite;
}
// Margens and ParametroBIG count from 1. Outside their range a read gives zero or an empty text
// and a write is dropped without a word.
Currency ConfigBase::Margens(int n) const { return n >= 1 && n <= 4 ? margens_[n] : Currency(); }
void ConfigBase::setMargens(int n, Currency v)
{
    if (n >= 1 && n <= 4) margens_[n] = v;
}
QString ConfigBase::ParametroBIG(int n) const { return n >= 1 && n <= 12 ? parametroBIG_[n] : QString(); }
void ConfigBase::setParametroBIG(int n, const QString& v)
{
    if (n >= 1 && n <= 12) parametroBIG_[n] = v;
}
bool ConfigBase::AutorizaProc(int i) const
{
    const qint16 v = ProcDoc(i);
    // Both 1 and -1 count as authorised; 0 and other values do not.
    return v == 1 || v == -1;
}

// These readers pass straight to varq_, which is never null here because the constructor runs
// Inicializar, and that makes the object first.
QString ConfigBase::PastaTmp() const { return varq_->PastaTmp; }
bool ConfigBase::Eliminar() const { return varq_->Eliminar; }
bool ConfigBase::Compactar() const { return varq_->Compactar; }
QString ConfigBase::DiasVarq() const { return QString::number(varq_->DiasVarq); }
QString ConfigBase::BDDocumentos() const { return varq_->BDDocumentos; }
void ConfigBase::setBDDocumentos(const QString& v) { varq_->BDDocumentos = v; }
qint16 ConfigBase::Autorizacao() const { return varq_->Autorizacao; }
bool ConfigBase::CodigoClassificacao() const { return varq_->CodigoClassificacao(); }
bool ConfigBase::CodigoPastas() const { return varq_->CodigoPastas(); }
bool ConfigBase::CodigoSeparadores() const { return varq_->CodigoSeparadores(); }
QString ConfigBase::ArquivoTmp() const { return varq_->ArquivoTmp(); }

// The four margin properties are the user's and live in utilizador(). The company's margins, read
// from and saved to ConfigBase, are margensEmpresa_ and do not change through these setters.
float ConfigBase::BottomMargin() const { return utilizador().margem(UtilizadorConfig::Fundo); }
void ConfigBase::setBottomMargin(float v) { utilizador().setMargem(UtilizadorConfig::Fundo, v); }
float ConfigBase::TopMargin() const { return utilizador().margem(UtilizadorConfig::Topo); }
void ConfigBase::setTopMargin(float v) { utilizador().setMargem(UtilizadorConfig::Topo, v); }
float ConfigBase::RightMargin() const { return utilizador().margem(UtilizadorConfig::Direita); }
void ConfigBase::setRightMargin(float v) { utilizador().setMargem(UtilizadorConfig::Direita, v); }
float ConfigBase::LeftMargin() const { return utilizador().margem(UtilizadorConfig::Esquerda); }
void ConfigBase::setLeftMargin(float v) { utilizador().setMargem(UtilizadorConfig::Esquerda, v); }

bool ConfigBase::EmailDirectSMTP() const { return !EmailSMTP.isEmpty() && !EmailLogin.isEmpty() && !EmailSenha.isEmpty(); }
// Type 0 is enough by itself; other types need server, login and password all filled in.
bool ConfigBase::EmailDirectON() const { return EmailTipo == 0 || EmailDirectSMTP(); }

// ---------------------------------------------------------------------------------------
// Defaults

void ConfigBase::Inicializar()
{
    // Each run makes a new object, so code that kept the earlier shared pointer goes on holding
    // the old settings and does not see the new load.
    varq_ = std::make_shared<clsVarqCfgBase>();
    // Asked for again at every load, so a factory installed by instalaFTE after the first use of
    // configBase() is taken up by the next LoadConfig.
    FTE = novaFTE();

    QuantidadeFormato = QStringLiteral("#,##0.000");
    PesoFormato = QStringLiteral("#,##0");
    IvaDefault = Currency(19);
    TextoAssociado = QStringLiteral("Qt.Associada");
    LotesNome = QStringLiteral("Lotes/Edições");
    for (int i = 1; i <= 4; ++i) {
        StProd.set(i, QStringLiteral("N/D"));
        OBSProd.set(i, QStringLiteral(" Obs ") + QString::number(i));
    }
    TimerAss = true;
    TimerAssValor = 2;
    PainelInfo.set(0, QStringLiteral("Pedidos em Aberto"));
    PainelInfo.set(1, QStringLiteral("Avisos em Atraso"));
    PainelInfo.set(2, QStringLiteral("Por Resolver"));
    PainelInfo.set(3, QStringLiteral("Por Entregar"));
    ProcDoc.fill(0);
    // With the rest at zero, AutorizaProc is true by default for 0 and 1.
    ProcDoc.set(0, 1);
    ProcDoc.set(1, 1);
    PlanearNecess = PlanearProd = PlanearEnc = true;
    BloqPrImp = true;
    for (auto& p : parametroBIG_) p.clear();
    parametroBIG_[11] = QStringLiteral("Reclamações/Assistência");
    parametroBIG_[12] = QStringLiteral("Reclamação/Assistência");
    LotesClose = true;
    StEnt.set(1, QStringLiteral("Recolha de Tempos"));
    // The empty first entry keeps the list's index equal to the number of the control, which
    // counts from 1.
    const char* controlo[] = {"", "Pintura", "Orlas", "Programa", "Coluna 4", "Coluna 5", "Coluna 6", "Coluna 7", "Coluna 8"};
    for (int i = 1; i <= 8; ++i) ControloOP.set(i, QString::fromUtf8(controlo[i]));
    dtCertificacao_ = QDate(2011, 1, 1);
    const char* col[] = {"", "Tipo A", "Tipo B", "Tipo C", "Tipo D", "Tipo E"};
    const char* lin[] = {"", "Reduzida", "Intermédia", "Normal", "Variável", "Outras"};
    for (int i = 1; i <= 5; ++i) {
        // Read as UTF-8 because a label such as "Intermédia" has an accented letter, which Latin-1
        // decoding would garble.
        Matriz_IVA_Col.set(i, QString::fromUtf8(col[i]));
        Matriz_IVA_Lin.set(i, QString::fromUtf8(lin[i]));
    }
    GTDiasAntes = GTDiasDepois = 30;
    SAFTEstabelecimento = QStringLiteral("Sede");
    CodIIva_Nac = QStringLiteral("W01");
    CodIIva_CEE = QStringLiteral("W02");
    CodIIva_Ter = QStringLiteral("W03");
    CodIIva_Adq = QStringLiteral("W04");
    At_LimiteLote = 15;
    At_LimiteDoc = 5;
    At_Espera = 1;
    BackupDias = 7;
    PathFileAnexos = pastaPrograma();
    DataCtrEncomenda = QDate(2012, 1, 1);
    QtLTOrladora = 5;
    DiasRejeitados = 15;
    ProdFile1 = QStringLiteral("Folheto");
    ProdFile2 = QStringLiteral("Manual");
    ProdFile1Ext = ProdFile2Ext = QStringLiteral("pdf");
    CtbProdMerc = QStringLiteral("61");
    CtbProdMercCP = QStringLiteral("32");
    CtbProdMTMS = QStringLiteral("612");
    CtbProdMTMSCP = QStringLiteral("33");
    TxtQTAssFT = QStringLiteral("T.Qt.Ass.");
    FiltroDocSage = QStringLiteral(" ( Description Like '%fatura%' OR Description Like '%factura%' ) AND TransDocumentID <> '' ");
    static const char* menus[] = {"Consultas/Listagens", "Mapas", "Complementos"};
    // The three headings repeat in turn: entry 0 is "Consultas/Listagens", 4 is "Mapas" (4 % 3 =
    // 1) and 50 is "Complementos" (50 % 3 = 2).
    for (int i = 0; i <= 50; ++i) MenuTexto.set(i, QString::fromLatin1(menus[i % 3]));
    rgpdCampos_.fill(5);
    rgpdEsquece_.fill(true);
    eTaxFreeIIVA = QStringLiteral("M05");
    SAFTAssunto = QStringLiteral("Ficheiro SAFT de ![M]/![A] - Nif: ![C]");
    SAFTEmailMsg = QStringLiteral("Exmos Sr.:\r\n\r\n Enviamos, em anexo, o ficheiro SAFT de ![M]/![A] do contribuinte nº![C] - ![N] \r\n\r\n Cordiais saudações ");
    CIUSLine = 1;
    // The order is left, right, top, bottom, so by default the left margin is 2 and the others 1.
    // lerLinhaEmpresa and setLinhaEmpresa use the same indexes.
    margensEmpresa_ = {2, 1, 1, 1};

    ExportNum = Regra_FL = Regra_OP = Regra_PE = Regra_PE_SN = Regra_GP = Regra_PMC = 0;
    for (int i = 1; i <= 4; ++i) ProdProcDept.set(i, 0);
    Entradas = MarcenariaID = EmbalagemID = EtiqListaEnc = EtiqListaGrp = Regra_GCorte = 0;
    VarqSVAtalho1 = VarqSVAtalho2 = VarqSVPasta = VarqSVSeparador = 0;
    ExportTipo = MapaCarga = ProdTipoDupl = SAFTTipoSistema = ProdTipoFiscal = 0;
    ColunaDE_Marca = ColunaDE_Extra = ColunaDE_Financeiro = EmailTipo = TipoDtExtF = 0;
    RegraTabOrla.fill(0);
    SAFTCSocial = Currency();
    margens_.fill(Currency());
    LotesUsa = PainelAss = GerirDoc = VarqOFF = UseImpOld = FL_ProdSimples = TempoSimples = false;
    UsaPercentagem = NotasImp = AnuladasImp = IgnoraMesProc = PUCProduto = false;
    AT_Ligar1192 = AT_Ligar160 = AT_Ligar274 = AT_AutoFT = circulado51000_ = false;
    UsaSoPastaAnexos = FazMovLineares = PromocaoOFF = ListaDocAT = TrocaDescProduto = ProdFileCodBar = false;
    VarqScannerAuto = VarqPagVerDoc = IgnoraLigCliFor = Idiomas = DocExternos = IgnoraResTrfArm = false;
    SinalizaPromo = IgnoraContactos = IgnoraRGPD_NIFCF = eTaxFreeON = RGPDLogs = EmailSSL = EmailSemTLS = false;
    SAFTZipado = SAFTPorEmail = UsaNCombustiveis = UsaTabExpedicao = false;
    BDVarq.clear();
    varq_->Inicializar();
    for (int i = 1; i <= 3; ++i) ProdDocEnc.set(i, QString());
    SAFTCSNumero.clear();
    SAFTCSCity.clear();
    orderYET_.clear();
    At_User.clear();
    At_Senha.clear();
    BACKLast_Device.clear();
    BACKLast_Local.clear();
    backLastDtHr_.clear();
    BACKLast_Nome.clear();
    EmpCAE.clear();
    RefCarga.clear();
    KeyWebNIFpt.clear();
    BDApoio.clear();
    for (auto& r : rgpdAutoriza_) r.clear();
    eTaxFreeNIF.clear();
    QORVersao.clear();
    eTaxFreePasta.clear();
    NomeAbreviado.clear();
    EmailSMTP.clear();
    EmailNome.clear();
    EmailLogin.clear();
    EmailSenha.clear();
    EmailBCC.clear();
    SAFTEmailTO.clear();
    SAFTEmailCC.clear();
    ListaArmazens.clear();
    ideSPap_.clear();
    NifTOC.clear();
}

// ---------------------------------------------------------------------------------------
// Load

QString ConfigBase::MudaDataSourceLigacao(const QString& ligacao, const QString& valor)
{
    const QString chave = QStringLiteral("Data Source=");
    // The key is found in any letter case, but written back as "Data Source=".
    const auto i = ligacao.indexOf(chave, 0, Qt::CaseInsensitive);
    if (i < 0) return {};
    // The old value ends at the next semicolon: "Provider=X;Data Source=A;User=U" with "B" becomes
    // "Provider=X;Data Source=B;User=U". Without the key, or without a semicolon after its value,
    // the result is empty, which lerLinhaEmpresa takes as no accounting link.
    const auto fim = ligacao.indexOf(u';', i + chave.size());
    if (fim < 0) return {};
    return ligacao.left(i) + chave + valor + ligacao.mid(fim);
}

bool ConfigBase::lerLinhaEmpresa(db::Connection& cn, QList<AvisoLeitura>& avisos)
{
    db::Recordset rs = cn.Query(QStringLiteral("SELECT * FROM ConfigBase WHERE IdConf = 1"));
    // Without the row nothing is changed, and the defaults set by Inicializar stand.
    if (rs.Eof()) return false;

    // An ordinary column that cannot be read (missing, or a number out of range) throws: the
    // row is not read and the load fails, rather than going on with the default in its place.
    auto margem = [&](const char* c) { return float(platform::Val(decimal(coluna(rs, c)))); };
    margensEmpresa_[3] = margem("MargInf");
    margensEmpresa_[2] = margem("MargSup");
    margensEmpresa_[0] = margem("MargEsq");
    margensEmpresa_[1] = margem("MargDir");

    // These defaults come before the reading because the caption and format readers below keep the
    // present value when the column is blank. Some differ from Inicializar's: PesoFormato is
    // "#,##0.0" for a row with a blank column, but "#,##0" when there is no row.
    TxtPVP = QStringLiteral("PVP");
    txtPvp1 = QStringLiteral("PVP1");
    txtPvp2 = QStringLiteral("PVP2");
    txtPvp3 = QStringLiteral("PVP3");
    IncIvaPvp = IncIvaPvp1 = IncIvaPvp2 = IncIvaPvp3 = 0;
    OBSProd.set(1, QStringLiteral("Obs1:"));
    OBSProd.set(2, QStringLiteral("Obs2:"));
    OBSProd.set(3, QStringLiteral("Obs3:"));
    OBSProd.set(4, QStringLiteral("Obs4:"));
    PercentagemFormato = QStringLiteral("#0");
    PesoFormato = QStringLiteral("#,##0.0");
    QuantidadeFormato = QStringLiteral("#,##0.000");
    PVPEscudos = QStringLiteral("#,##0");
    PVPEuros = QStringLiteral("#,##0.00");
    PVPOutras = QStringLiteral("#,##0.000");
    PrFinEscudos = QStringLiteral("#,##0.0");
    PRFinEuros = QStringLiteral("#,##0.000");
    PrFinOutras = QStringLiteral("#,##0.0000");
    VendasEscudos = QStringLiteral("#,##0");
    VendasEuros = QStringLiteral("#,##0.00");
    VendasOutras = QStringLiteral("#,##0.000");
    TemArmazens = CalculoIvaFinal = AutoEncCliente = AutoEncFornecedor = false;
    RefFornecedor = true;

    // Captions lose only their trailing blanks, while formats are trimmed at both ends. In both a
    // blank column leaves the value p already has.
    auto caption = [&](QString& p, const char* c) { p = naoBranco(rtrim(coluna(rs, c)), p); };
    auto captionI = [&](auto& arr, int i, const char* c) { arr.set(i, naoBranco(rtrim(coluna(rs, c)), arr(i))); };
    auto formato = [&](QString& p, const char* c) { p = naoBranco(coluna(rs, c).trimmed(), p); };
    auto inteiroCol = [&](qint16& p, const char* c) { p = inteiro(coluna(rs, c)); };
    auto flagCol = [&](bool& p, const char* c) { p = flag(coluna(rs, c)); };
    auto aparado = [&](QString& p, const char* c) { p = coluna(rs, c).trimmed(); };
    // Unlike a caption, a blank folder does not keep the value it had: it becomes the program's
    // own folder.
    auto pasta = [&](QString& p, const char* c) { p = naoBranco(coluna(rs, c).trimmed(), pastaPrograma()); };

    caption(TxtPVP, "TextPVP");
    caption(txtPvp1, "TextPVP1");
    caption(txtPvp2, "TextPVP2");
    caption(txtPvp3, "TextPVP3");
    captionI(OBSProd, 1, "TextObs1");
    captionI(OBSProd, 2, "TextObs2");
    captionI(OBSProd, 3, "TextObs3");
    formato(PercentagemFormato, "FormatoBasePercentagem");
    // The column's name speaks of a unit price, yet it holds PesoFormato; setLinhaEmpresa writes
    // the same pair, so a change must be made in both.
    formato(PesoFormato, "FormatoBasePrecoUnitario");
    formato(QuantidadeFormato, "FormatoBaseQuantidade");
    formato(PVPEscudos, "FormatoPVPEsc");
    formato(PVPEuros, "FormatoPVPEuro");
    formato(PVPOutras, "FormatoPVPOutras");
    formato(PrFinEscudos, "FormatoPMCEsc");
    formato(PRFinEuros, "FormatoPMCEuro");
    formato(PrFinOutras, "FormatoPMCOutras");
    formato(VendasEscudos, "FormatoVendasEsc");
    formato(VendasEuros, "FormatoVendasEuro");
    formato(VendasOutras, "FormatoVendasOutras");
    inteiroCol(IncIvaPvp, "IncIvaPvp");
    inteiroCol(IncIvaPvp1, "IncIvaPvp1");
    inteiroCol(IncIvaPvp2, "IncIvaPvp2");
    inteiroCol(IncIvaPvp3, "IncIvaPvp3");
    flagCol(CalculoIvaFinal, "CalcIvaFinal");
    LimiteCredito = platform::Val(decimal(coluna(rs, "LimiteCredito")));
    // The bounds are those of qint16, so the cast after them cannot change the number.
    MaxDiasCredito = qint16(inteiroEm(platform::Val(decimal(coluna(rs, "NDiasCredito"))), -32768, 32767));
    flagCol(UsaLimiteCredito, "UsaLimiteCredito");
    flagCol(GestaoStock, "GestaoStock");
    flagCol(ExistenciaNegativa, "ExistNegativa");
    flagCol(RefFornecedor, "FlagConf1");
    TextoArea = rtrim(coluna(rs, "Obs1"));
    TextoVolume = rtrim(coluna(rs, "Obs2"));
    PmcData = naoBranco(coluna(rs, "ControloData").trimmed(), QStringLiteral("1900-01-01"));
    flagCol(CtrPrint, "CtrPrint");
    pasta(DirFiles, "DirFiles");
    pasta(DirImagens, "DirImagens");
    aparado(FileLogo, "FileLogo");
    aparado(ChaveLogo, "ChaveLogo");
    aparado(LigacaoCTB, "LigacaoCTB");
    inteiroCol(TipoLigacao, "TpLigCTB");

    // The accounting link, from the program's main connection string.
    {
        // TipoLigacao says how LigacaoCTB is used. In 0 it replaces the data source of the main
        // connection string, in 1 and 2 it is appended, so that "ctb" in 2 adds ";DATABASE=ctb",
        // and in 3 it is the whole connection string.
        const QString principal = DV2004RotinasBase::Valores().LigacaoPrincipal;
        switch (TipoLigacao) {
        case 0: sConnectCTB = MudaDataSourceLigacao(principal, LigacaoCTB); break;
        case 1: sConnectCTB = principal + QStringLiteral(";DBQ=") + LigacaoCTB; break;
        case 2: sConnectCTB = principal + QStringLiteral(";DATABASE=") + LigacaoCTB; break;
        case 3: sConnectCTB = LigacaoCTB; break;
        default: break;
        }
        // The link is tried only when there is a string to try; a blank one gives false without a
        // connection attempt.
        ConnectCTB = !sConnectCTB.trimmed().isEmpty() && DV2004RotinasBase::TestaLigacao(sConnectCTB);
    }

    // The working formats are copies, so this choice must follow the reading of the format
    // columns. A later change of PVPEuros does not reach PvpFormato by itself.
    if (empresa().MoedaBase == 2) {
        PvpFormato = PVPEuros;
        VendasFormato = VendasEuros;
        PrFinFormato = PRFinEuros;
    } else {
        PvpFormato = PVPEscudos;
        VendasFormato = VendasEscudos;
        PrFinFormato = PrFinEscudos;
    }
    AutoEncCliente = flagSinal(coluna(rs, "AutoEncCliente"));
    AutoEncFornecedor = flagSinal(coluna(rs, "AutoEncFornecedor"));
    TemArmazens = flagSinal(coluna(rs, "TemArmazens"));

    // Guarded groups: a missing column is added by its upgrade (which throws on failure).
    auto falhou = [&](auto&& f) -> bool {
        // Runs a group of reads and tells whether it failed, dropping the error's text. Only
        // database and conversion errors are taken as a failed group; other exceptions go on to
        // LoadConfig and end the load.
        try {
            f();
            return false;
        } catch (const db::DbError&) {
            return true;
        } catch (const platform::VbError&) {
            return true;
        }
    };
    // Kept outside the lambda because the text is needed after the group has failed and its
    // upgrade has run.
    QString erroGrupo;
    // Does as falhou does, but keeps the description for the notice that the load returns.
    auto grupo = [&](auto&& f) -> bool {
        try {
            f();
            return false;
        } catch (const db::DbError& e) {
            erroGrupo = e.description();
            return true;
        } catch (const platform::VbError& e) {
            erroGrupo = e.description();
            return true;
        }
    };
    if (grupo([&] {
            PeriodoDias = inteiro(coluna(rs, "PeriodoDias"));
            // A stored 0 counts as not set and gives 30, the same value as after the column is
            // added.
            if (PeriodoDias == 0) PeriodoDias = 30;
        })) {
        PeriodoDias = 30;
        AdicionaColunaPeriodoDias(cn);
        // Told only after the upgrade has worked; if the ALTER throws, the load itself fails and
        // this notice is not needed.
        avisos.append({kErroLer, -1, erroGrupo});
    }
    // Set before the read, so a missing column leaves it false, in step with the 0 that the
    // upgrade writes.
    ReservaData = false;
    if (grupo([&] { ReservaData = flag(coluna(rs, "ReservasData")); })) {
        AdicionaColunaReservasData(cn);
        avisos.append({kErroLer, -1, erroGrupo});
    }
    MargemMinima = Currency();
    ControlaMargMin = ControlaPVPMin = 0;
    if (falhou([&] {
            MargemMinima = Currency::fromText(decimal(coluna(rs, "MargemMinima")));
            ControlaMargMin = qint16(inteiroEm(platform::Val(decimal(coluna(rs, "CtrMargemMinima"))), -32768, 32767));
            ControlaPVPMin = qint16(inteiroEm(platform::Val(decimal(coluna(rs, "CtrPVPMinimo"))), -32768, 32767));
        })) {
        // The first column may have been read before a later one failed, so the three go back to
        // zero together and no half-read group stays in use.
        MargemMinima = Currency();
        ControlaMargMin = ControlaPVPMin = 0;
        AdicionaColunasMargem(cn);
    }
    Comissoes = longo(coluna(rs, "FlagConf2"));
    DiasComissoes = longo(coluna(rs, "FlagConf3"));
    // A commission period of 0 days is taken as not set and becomes 90.
    if (DiasComissoes == 0) DiasComissoes = 90;

    // Group 4 and 5: labels; a failure in group 4 sets the placeholders and skips group 5.
    bool grupo4 = !falhou([&] {
        OBSCli.set(1, rtrim(coluna(rs, "DescObs1Ent")));
        OBSCli.set(2, rtrim(coluna(rs, "DescObs2Ent")));
        OBSCli.set(3, rtrim(coluna(rs, "DescObs3Ent")));
        StCli.set(1, rtrim(coluna(rs, "DescSt1Ent")));
        StCli.set(2, rtrim(coluna(rs, "DescSt2Ent")));
        StCli.set(3, rtrim(coluna(rs, "DescSt3Ent")));
    });
    if (!grupo4) {
        for (int i = 1; i <= 3; ++i) {
            OBSCli.set(i, QStringLiteral("Obs%1:").arg(i));
            StCli.set(i, QStringLiteral("N/CFG"));
        }
    } else {
        // The result is not used: reading stops at the first column that fails. If DescObs1For is
        // missing, StCli 4 and 5 are already set, and the labels after them keep the values they
        // had.
        falhou([&] {
            StCli.set(4, rtrim(coluna(rs, "DescSt4Ent")));
            StCli.set(5, rtrim(coluna(rs, "DescSt5Ent")));
            OBSFor.set(1, rtrim(coluna(rs, "DescObs1For")));
            OBSFor.set(2, rtrim(coluna(rs, "DescObs2For")));
            OBSFor.set(3, rtrim(coluna(rs, "DescObs3For")));
            // The name's bytes are a temporary that lives to the end of the whole expression. That
            // is long enough here, since coluna makes its own copy of the name; the pointer must
            // not be kept beyond it.
            for (int i = 1; i <= 5; ++i) StFor.set(i, rtrim(coluna(rs, QStringLiteral("DescSt%1For").arg(i).toLatin1().constData())));
            StProd.set(1, rtrim(coluna(rs, "DescSt1Prod")));
            StProd.set(2, rtrim(coluna(rs, "DescSt2Prod")));
            OBSProd.set(4, rtrim(coluna(rs, "TextObs4")));
            for (int i = 1; i <= 3; ++i) DocSt.set(i, rtrim(coluna(rs, QStringLiteral("DescSt%1Doc").arg(i).toLatin1().constData())));
            for (int i = 1; i <= 3; ++i) StCC.set(i, rtrim(coluna(rs, QStringLiteral("DescSt%1CC").arg(i).toLatin1().constData())));
            ContaInt.set(1, coluna(rs, "IntMercNac").trimmed());
            ContaInt.set(2, coluna(rs, "IntMercCEE").trimmed());
            ContaInt.set(3, coluna(rs, "IntMercTerc").trimmed());
        });
    }
    if (falhou([&] { LetraCliente = flag(coluna(rs, "UsaLetraCliente")); })) LetraCliente = false;
    return true;
}

void ConfigBase::AdicionaColunaPeriodoDias(db::Connection& cn)
{
    // The column is added as nullable, then filled with 30, so that the rows already there agree
    // with the value lerLinhaEmpresa put in memory.
    const auto& m = cn.motor();
    actualizar(cn, {QStringLiteral("ALTER TABLE ConfigBase ADD PeriodoDias ") + m.TipoColuna(4) + QStringLiteral(" NULL "),
                    QStringLiteral("UPDATE ConfigBase SET PeriodoDias = 30 ")});
}

void ConfigBase::AdicionaColunaReservasData(db::Connection& cn)
{
    // The existing rows are given 0, which the next load reads as no reservation date.
    const auto& m = cn.motor();
    actualizar(cn, {QStringLiteral("ALTER TABLE ConfigBase ADD ReservasData ") + m.TipoColuna(4) + QStringLiteral(" NULL "),
                    QStringLiteral("UPDATE ConfigBase SET ReservasData = 0 ")});
}

void ConfigBase::AdicionaColunasMargem(db::Connection& cn)
{
    // The three columns are added in one go because lerLinhaEmpresa reads them as one group.
    const auto& m = cn.motor();
    actualizar(cn, {QStringLiteral("ALTER TABLE ConfigBase ADD MargemMinima ") + m.TipoColuna(1) + QStringLiteral(" NULL"),
                    QStringLiteral("ALTER TABLE ConfigBase ADD CtrMargemMinima ") + m.TipoColuna(4) + QStringLiteral(" NULL"),
                    QStringLiteral("ALTER TABLE ConfigBase ADD CtrPVPMinimo ") + m.TipoColuna(4) + QStringLiteral(" NULL"),
                    QStringLiteral("UPDATE ConfigBase SET MargemMinima = 0, CtrMargemMinima = 0, CtrPVPMinimo = 0 ")});
}

platform::ResultadoDe<QList<ConfigBase::AvisoLeitura>> ConfigBase::LoadConfig(db::Connection* ligacao)
{
    // Done before the connection is opened, so a load that fails leaves defaults, not the values
    // of the load before it.
    Inicializar();
    Sinalizacao.clear();

    const QString cs = DV2004RotinasBase::DescodificaSenhaLigacao(AdoConnection);
    db::Connection propria;
    // The caller's connection is used only if it agrees to be lent for this same connection
    // string; otherwise the function opens one of its own. When it is borrowed, propria stays
    // closed.
    const bool dada = ligacao && ligacao->PodeEmprestar(cs);
    db::Connection& cn = dada ? *ligacao : propria;
    // The time limits are set before Open so that they hold for the opening too. They go on the
    // function's own connection; a borrowed one keeps its own limits.
    propria.ConnectionTimeout = DV2004RotinasBase::Valores().TempoLigacao;
    propria.CommandTimeout = DV2004RotinasBase::Valores().TempoComando;
    // Every later step needs the connection.
    if (!dada && !cn.Open(cs)) return db::falhaSob(cn.ultimaFalha(), kErroLer);
    // The name the backups are recorded under (the file's name on SQLite).
    baseDados_ = db::databaseName(cn.params());

    QList<AvisoLeitura> avisos;
    try {
        // Whether the row exists is not asked here: a database without it goes on to the
        // parameters with the defaults. Errors in either step arrive as exceptions.
        lerLinhaEmpresa(cn, avisos);
        LoadParametros(cn, avisos);
    } catch (const std::exception& e) {
        return db::falhaSob(e, kErroLer);
    }

    // The list settings are optional. Their price names are shifted by one: Pvp1 is TxtPVP, Pvp2
    // is txtPvp1, and so on up to Pvp4, which is txtPvp3. The decimals depend on the formats that
    // the company row has just chosen.
    if (CfgLista) {
        for (int n = 1; n <= 5; ++n) CfgLista->ClienteSt[n] = StCli(n);
        for (int n = 1; n <= 4; ++n) CfgLista->ProdutoSt[n] = StProd(n);
        CfgLista->Pvp1 = TxtPVP;
        CfgLista->Pvp2 = txtPvp1;
        CfgLista->Pvp3 = txtPvp2;
        CfgLista->Pvp4 = txtPvp3;
        CfgLista->DecimaisPvp = NumeroCasasDecimais(PvpFormato);
        CfgLista->DecimaisVendas = NumeroCasasDecimais(VendasFormato);
    }

    {
        // The results go to local variables first, so a failed lookup leaves the backup fields
        // empty, as Inicializar made them, and adds a notice.
        QString nome, data, dispositivo, local;
        bool criada = false;
        if (const platform::Resultado lido = UltimoBackup(cn, baseDados_, nome, data, dispositivo, local, criada); lido) {
            BACKLast_Device = dispositivo;
            setBACKLast_DtHr(data);
            BACKLast_Nome = nome;
            BACKLast_Local = local;
        } else {
            avisos.append({lido.texto(), cn.lastErrorNumber(), lido.textoMotor()});
        }
    }

    // The e-invoice settings are a table of their own: unread, signing stays off and the
    // load goes on.
    FTE->setAdoCn(&cn);
    // The tax number makes the key that deciphers the settings, so empresa() must hold the right
    // one by now. A missing table is no failure, and the text that ReadDados returns for it is not
    // told.
    const platform::ResultadoDe<QString> lidos = FTE->ReadDados(empresa().EmpresaNCtr());
    // The connection is taken back because cn may be the local one, which is gone when this
    // function returns, while FTE lives on.
    FTE->setAdoCn(nullptr);
    if (!lidos) avisos.append({lidos.resultado().texto(), 0, lidos.resultado().textoMotor()});

    // Read while the connection is still open, because it is needed after the close below.
    const int motor = cn.motor().SQLTypeEngine;
    // A borrowed connection stays open, for its caller to go on using.
    if (!dada) cn.Close();

    // The archive is read only when it is both named and switched on; otherwise the load ends here
    // with the notices so far.
    if (BDVarq.trimmed().isEmpty() || !GerirDoc) return avisos;
    // The archive is a database of its own: what it could not read is told, the company's
    // settings stand.
    varqTabelas().setMotor(motor);
    // Engine kind and name together decide the prefix of every archive table name: "Arq" gives
    // "[Arq]..", or nothing on SQLite and PostgreSQL.
    varqTabelas().setBD(BDVarq);
    // The archive is reached with the company's own connection string, changed only in its
    // database.
    varq_->AdoConnection = DV2004RotinasBase::MudaBaseDadosLigacao(AdoConnection, BDVarq);
    avisos += varq_->LoadConfig();
    return avisos;
}

// ---------------------------------------------------------------------------------------
// Save

QString ConfigBase::setLinhaEmpresa() const
{
    auto t = [](const QString& v) { return DV2004RotinasBase::SQLTextoLiteral(v); };
    auto tmax = [](const QString& v, int n) { return DV2004RotinasBase::SQLTextoMax(v, n); };
    // Fifteen significant digits, with a point as the decimal sign whatever the system's language:
    // 1.5 is written "1.5".
    auto num = [](double d) { return DV2004RotinasBase::SQLNumero(QString::number(d, 'g', 15)); };
    auto f = [](bool b) { return flagTexto(b); };
    QStringList a;
    auto add = [&](const char* c, const QString& v) { a << QString::fromLatin1(c) + QStringLiteral(" = ") + v; };
    // The names must match those that lerLinhaEmpresa reads: a column written here and not read
    // there, or the reverse, would lose its setting at the next load.
    add("FormatoBaseQuantidade", t(QuantidadeFormato));
    add("FormatoBasePrecoUnitario", t(PesoFormato));
    add("MargSup", num(margensEmpresa_[2]));
    add("MargEsq", num(margensEmpresa_[0]));
    add("MargDir", num(margensEmpresa_[1]));
    add("MargInf", num(margensEmpresa_[3]));
    add("FormatobasePercentagem", t(PercentagemFormato));
    add("FormatoPVPEsc", t(PVPEscudos));
    add("FormatoPVPEuro", t(PVPEuros));
    add("FormatoPVPOutras", t(PVPOutras));
    add("TextObs1", t(OBSProd(1)));
    add("TextObs2", t(OBSProd(2)));
    add("TextObs3", t(OBSProd(3)));
    add("textPVP", t(TxtPVP));
    add("TextPVP1", t(txtPvp1));
    add("TextPVP2", t(txtPvp2));
    add("TextPVP3", t(txtPvp3));
    add("FormatoPMCEsc", t(PrFinEscudos));
    add("FormatoPMCEuro", t(PRFinEuros));
    add("FormatoPMCOutras", t(PrFinOutras));
    add("FormatoVendasEsc", t(VendasEscudos));
    add("FormatoVendasEuro", t(VendasEuros));
    add("FormatoVendasOutras", t(VendasOutras));
    add("AutoEncCliente", f(AutoEncCliente));
    add("AutoEncFornecedor", f(AutoEncFornecedor));
    add("CalcIvaFinal", f(CalculoIvaFinal));
    add("TemArmazens", f(TemArmazens));
    // The columns above are saved by every application, those in this block only by application
    // 24. Elsewhere their stored values are left as they are, even if the fields were changed in
    // memory.
    if (DV2004RotinasBase::Valores().IdAplicacao == 24) {
        add("IncIvaPvp", QString::number(IncIvaPvp));
        add("IncIvaPvp1", QString::number(IncIvaPvp1));
        add("IncIvaPvp2", QString::number(IncIvaPvp2));
        add("IncIvaPvp3", QString::number(IncIvaPvp3));
        add("LimiteCredito", num(LimiteCredito));
        add("NDiasCredito", QString::number(MaxDiasCredito));
        add("ExistNegativa", f(ExistenciaNegativa));
        add("GestaoStock", f(GestaoStock));
        add("UsaLimiteCredito", f(UsaLimiteCredito));
        // A blank is added, so the text saved is never empty; the load strips it again with rtrim,
        // and it does not grow from one save to the next.
        add("Obs1", t(TextoArea + u' '));
        add("Obs2", t(TextoVolume + u' '));
        add("FlagConf1", f(RefFornecedor));
        add("CtrPrint", f(CtrPrint));
        add("DirFiles", t(DirFiles));
        add("DirImagens", t(DirImagens));
        add("TpLigCTB", QString::number(TipoLigacao));
        add("LigacaoCTB", t(LigacaoCTB));
        add("FileLogo", t(FileLogo));
        add("ChaveLogo", t(ChaveLogo));
        add("ReservasData", f(ReservaData));
        add("FlagConf2", QString::number(Comissoes));
        add("FlagConf3", QString::number(DiasComissoes));
        add("PeriodoDias", QString::number(PeriodoDias));
        add("Registo", DV2004RotinasBase::SQLData(QDate::currentDate()));
        // Records which user saved the row, beside the day of the save in Registo.
        add("ControloUser", t(utilizador().CODIGO()));
        add("ControloData", t(PmcData));
        add("MargemMinima", MargemMinima.toString());
        add("CtrPVPMinimo", QString::number(ControlaPVPMin));
        add("CtrMargemMinima", QString::number(ControlaMargMin));
        // Labels are cut to a maximum length: 20 characters for customers, suppliers and products
        // here, and 50 for the DescSt labels of Doc and CC below.
        add("DescObs1Ent", tmax(OBSCli(1), 20));
        add("DescObs2Ent", tmax(OBSCli(2), 20));
        add("DescObs3Ent", tmax(OBSCli(3), 20));
        // Numbered names are built in the loop: i = 4 gives "DescSt4Ent = ", the same name that
        // lerLinhaEmpresa reads for StCli 4.
        for (int i = 1; i <= 5; ++i) a << QStringLiteral("DescSt%1Ent = ").arg(i) + tmax(StCli(i), 20);
        for (int i = 1; i <= 3; ++i) a << QStringLiteral("DescObs%1For = ").arg(i) + tmax(OBSFor(i), 20);
        for (int i = 1; i <= 5; ++i) a << QStringLiteral("DescSt%1For = ").arg(i) + tmax(StFor(i), 20);
        add("DescSt1Prod", tmax(StProd(1), 20));
        add("DescSt2Prod", tmax(StProd(2), 20));
        add("TextObs4", tmax(OBSProd(4), 20));
        for (int i = 1; i <= 3; ++i) a << QStringLiteral("DescSt%1Doc = ").arg(i) + tmax(DocSt(i), 50);
        for (int i = 1; i <= 3; ++i) a << QStringLiteral("DescSt%1CC = ").arg(i) + tmax(StCC(i), 50);
        add("UsaLetraCliente", f(LetraCliente));
    }
    return QStringLiteral("UPDATE ConfigBase SET ") + a.join(QStringLiteral(", "));
}

void ConfigBase::escreverLinhaEmpresa(db::Connection& cn)
{
    // An update that reaches no row means the company has none yet. The insert gives it its number
    // alone, and the second update fills in the rest.
    if (cn.Exec(setLinhaEmpresa()) == 0) {
        cn.Exec(QStringLiteral("INSERT INTO ConfigBase ( IdConf ) VALUES (1) "));
        cn.Exec(setLinhaEmpresa());
    }
}

platform::Resultado ConfigBase::SaveConfig()
{
    // The save always works on a connection of its own, unlike LoadConfig, which can borrow one.
    db::Connection cn;
    try {
        // Open, the transaction and Commit report failure by their result. Throwing it joins them
        // to the errors of the writing steps, so that the one catch below builds the failure.
        if (!cn.Open(DV2004RotinasBase::DescodificaSenhaLigacao(AdoConnection))) cn.throwLastError();
        {
            // The row (which may need an insert before its update) and both parameter tables
            // are one setting of the company: all of them or none.
            db::Transaccao t(cn);
            if (!t.ok()) cn.throwLastError();
            escreverLinhaEmpresa(cn);
            SaveParametros(cn);
            SaveParametrosBIG(cn);
            // The writing steps throw before this point when they fail, so a partly written
            // configuration is not committed.
            if (!t.Commit()) cn.throwLastError();
        }
        if (!BDVarq.isEmpty() && GerirDoc) {
            // Worked out again at each save, because BDVarq may have been changed since the load.
            varq_->AdoConnection = DV2004RotinasBase::MudaBaseDadosLigacao(AdoConnection, BDVarq);
            // The company's tables are written by now; an archive left unwritten is still a failure.
            return varq_->SaveConfig();
        }
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO"));
    }
}

} // namespace config
