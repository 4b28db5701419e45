#pragma once
#include "platform/Resultado.h"
#include <QMap>
#include "config/AvisoLeitura.h"
#include "config/FTEletronica.h"
#include "config/Indexado.h"
#include "platform/Currency.h"
#include "platform/Resultado.h"

#include <QDate>
#include <QString>
#include <array>
#include <exception>
#include <memory>

namespace db { class Connection; }

namespace config {

// The listing run number not claimed: "Número sequêncial da Listagem incorrecto." and who to
// call, of the kind the connection gave it, the engine's words apart. MostraFalhaNumSeqMapa
// (config/ui/AvisosConfig.h) shows it.
platform::Resultado falhaNumSeqMapa(const std::exception& e);

class clsVarqCfgBase;

// The company-wide configuration: the company row of table ConfigBase (IdConf 1), the
// short parameters of ConfigParam and the long ones of ConfigBIG, and the archive
// configuration they point to. One program-wide instance, configBase(); tests may make
// their own. User-interface thread only.
//
// Plain properties are public members: reading one costs a field read. Properties with
// logic are accessor pairs (X() / setX()). Indexed properties are Indexado arrays whose
// accessors throw platform::VbError(9) outside their range, or accessors with the range
// handling their comments give. Setters never touch the database: only LoadConfig and
// the savers move values between the object and the tables.
class ConfigBase {
public:
    ConfigBase();
    ~ConfigBase();
    ConfigBase(const ConfigBase&) = delete;
    ConfigBase& operator=(const ConfigBase&) = delete;

    // --- e-invoicing, SAF-T, tax authority, e-mail, personal data --------------------
    QString NifTOC;
    qint16 CIUSLine = 1;
    QString IDeSPap() const { return ideSPap_; }
    void setIDeSPap(const QString& v) { ideSPap_ = v.left(20); } // keeps 20 characters
    QString DocSignedPath;
    QString CertDigPath;
    std::shared_ptr<FTEletronica> FTE; // a new object at every Inicializar
    QString ListaArmazens;
    bool UsaTabExpedicao = false;
    bool UsaNCombustiveis = false;
    qint16 TipoDtExtF = 0;
    QString CargaSitEncIN;
    QString DataExpSaftTx;
    QString SAFTEmailMsg;
    QString SAFTEmailCC;
    QString SAFTEmailTO;
    QString SAFTAssunto;
    bool SAFTZipado = false;
    bool SAFTPorEmail = false;
    QString NomeAbreviado;
    QString eTaxFreePasta;
    bool RGPDLogs = false;
    QString eTaxFreeIIVA;
    QString eTaxFreeNIF;
    bool eTaxFreeON = false;
    bool IgnoraRGPD_NIFCF = false;
    bool IgnoraContactos = false;
    // Erase flag of customer field n: unguarded (0..40, else VbError 9) and guarded
    // (false outside 0..40; writes outside ignored).
    bool RGPDDeveEsquecer(int n) const;
    bool RGPDEsquece(int n) const;
    void setRGPDEsquece(int n, bool v);
    // Handling code of customer field n: Status unguarded (0..40); RGPDCampos answers 0
    // outside 0..40 and 5 for the fixed fields 10..13 and 35..38.
    qint16 RGPDCamposStatus(int n) const;
    qint16 RGPDCampos(int n) const;
    void setRGPDCampos(int n, qint16 v);
    // Consent texts 0..11 (empty / ignored outside).
    bool RGPDAutorizaON(int n) const;
    QString RGPDAutorizaUse(int n) const;
    QString RGPDAutoriza(int n) const;
    void setRGPDAutoriza(int n, const QString& v);
    Indexado<QString, 0, 50> MenuTexto;
    bool SinalizaPromo = false;
    qint16 ColunaDE_Financeiro = 0;
    qint16 ColunaDE_Extra = 0;
    qint16 ColunaDE_Marca = 0;
    bool IgnoraResTrfArm = false;
    bool DocExternos = false;
    bool Idiomas = false;
    bool IgnoraLigCliFor = false;
    qint32 VarqSVSeparador = 0;
    qint32 VarqSVPasta = 0;
    qint32 VarqSVAtalho2 = 0;
    qint32 VarqSVAtalho1 = 0;
    bool VarqScannerAuto = false;
    bool VarqPagVerDoc = false;
    QString BDApoio;
    QString FiltroDocSage;
    QString TxtQTAssFT;
    bool ProdFileCodBar = false;
    QString ProdFile2Ext;
    QString ProdFile1Ext;
    QString KeyWebNIFpt;
    QString CtbProdMerc;
    QString CtbProdMercCP;
    QString CtbProdMTMS;
    QString CtbProdMTMSCP;
    QString ProdFile2;
    QString ProdFile1;
    bool TrocaDescProduto = false;
    qint16 ProdTipoFiscal = 0;
    QString RefCarga;
    qint32 DiasRejeitados = 15;
    bool ListaDocAT = false;
    bool PromocaoOFF = false;
    qint32 QtLTOrladora = 5;
    qint32 Regra_GCorte = 0;
    bool FazMovLineares = false;
    QDate DataCtrEncomenda;
    bool UsaSoPastaAnexos = false;
    QString PathFileAnexos;
    qint32 EtiqListaGrp = 0;
    qint32 EtiqListaEnc = 0;
    qint32 EmbalagemID = 0;
    QString EmpCAE;
    qint32 MarcenariaID = 0;
    qint16 BackupDias = 7;
    QString BACKLast_Device;
    QString BACKLast_Local;
    QString BACKLast_Nome;
    const QString& BACKLast_DtHr() const { return backLastDtHr_; }
    void setBACKLast_DtHr(const QString& v); // blank stores "1900-01-01 00:00:00"
    // True only when set and the company country is exactly "PT".
    bool Circulado51000() const;
    void setCirculado51000(bool v) { circulado51000_ = v; }
    bool AT_AutoFT = false;
    bool AT_Ligar1192 = false;
    bool AT_Ligar160 = false;
    bool AT_Ligar274 = false;
    qint16 At_Espera = 1;
    qint16 At_LimiteDoc = 5;
    qint16 At_LimiteLote = 15;
    QString At_Senha;   // clear text; stored enciphered under the company tax number
    QString At_User;
    QString CodIIva_Adq;
    QString CodIIva_Ter;
    QString CodIIva_CEE;
    QString CodIIva_Nac;
    QString SAFTPasta() const { return parametroBIG_[10]; } // the same slot as ParametroBIG(10)
    void setSAFTPasta(const QString& v) { parametroBIG_[10] = v; }
    qint16 SAFTTipoSistema = 0;
    QString SAFTEstabelecimento;
    Indexado<qint16, 0, 6> RegraTabOrla;
    qint16 GTDiasDepois = 30;
    qint16 GTDiasAntes = 30;
    bool PUCProduto = false;
    bool EmailSSL = false;
    // A local relay without TLS, chosen on screen: only then may a login travel unencrypted.
    bool EmailSemTLS = false;
    QString EmailBCC;
    QString EmailSenha; // clear text; stored enciphered
    QString EmailLogin;
    QString EmailNome;
    QString EmailSMTP;
    qint16 EmailTipo = 0;
    bool TextosActivos = false;
    qint32 Entradas = 0;
    Indexado<QString, 0, 5> Matriz_IVA_Lin;
    Indexado<QString, 0, 5> Matriz_IVA_Col;
    Indexado<QString, 0, 3> ProdDocEnc;
    Indexado<qint32, 0, 12> ProdProcTrab;
    Indexado<qint32, 0, 4> ProdProcDept;
    bool IgnoraMesProc = false;
    qint16 ProdTipoDupl = 0;
    QString OrderYET() const { return orderYET_; }
    void setOrderYET(const QString& v) { orderYET_ = v.left(10); }
    QString GLNCodF() const { return glnCodF_; }
    void setGLNCodF(const QString& v) { glnCodF_ = v.left(20); }
    // The earlier of the stored date and 2011-01-01.
    QDate DtCertificacao() const;
    void setDtCertificacao(const QDate& d) { dtCertificacao_ = d; }
    QString RefProcDoc() const { return refProcDoc_; }
    void setRefProcDoc(const QString& v) { refProcDoc_ = v.left(20); }
    bool NotasImp = false;
    bool AnuladasImp = false;
    Indexado<QString, 0, 8> ControloOP;
    // Margins 1..4: 0 outside, writes outside ignored.
    Currency Margens(int n) const;
    void setMargens(int n, Currency v);
    bool UsaPercentagem = false;
    QString SAFTCSNumero;
    Currency SAFTCSocial;
    QString SAFTCSCity;
    bool BloqPrImp = true;
    QString RefInvalida;

    // --- production rules, long parameters, archive link, other options ---------------
    bool TempoSimples = false;
    qint32 Regra_PMC = 0;
    qint32 Regra_GP = 0;
    // Long parameters 1..12: empty / ignored outside.
    QString ParametroBIG(int n) const;
    void setParametroBIG(int n, const QString& v);
    bool PlanearEnc = true;
    bool PlanearProd = true;
    bool PlanearNecess = true;
    qint16 DiasProducao = 0;
    bool OP_ProdNormal() const { return !FL_ProdSimples || opProdNormal_; }
    void setOP_ProdNormal(bool v) { opProdNormal_ = v; }
    qint32 Regra_OP = 0;
    qint32 Regra_FL = 0;
    qint32 Regra_PE_SN = 0;
    qint32 Regra_PE = 0;
    bool FL_ProdSimples = false;
    bool UseImpOld = false;
    bool PodeLigarVarq() const { return GerirDoc && !VarqOFF; }
    bool VarqOFF = false;
    // Forwarded to the archive configuration at every call.
    QString PastaTmp() const;
    bool Eliminar() const;
    bool Compactar() const;
    QString DiasVarq() const;
    QString BDDocumentos() const;
    void setBDDocumentos(const QString& v);
    QString BaseDados() const { return baseDados_; }
    qint16 Autorizacao() const;
    bool CodigoClassificacao() const;
    bool CodigoPastas() const;
    bool CodigoSeparadores() const;
    QString ArquivoTmp() const;
    clsVarqCfgBase& Varq() const { return *varq_; }
    QString BDVarq;
    bool GerirDoc = false;
    Indexado<QString, 0, 3> PainelInfo;
    qint16 TimerAssValor = 2;
    bool TimerAss = true;
    bool PainelAss = false;
    Indexado<bool, 0, 1> ImpExpProdutos;
    Indexado<bool, 0, 1> ImpExpMesas;
    Indexado<bool, 0, 1> ImpExpTesouraria;
    Indexado<bool, 0, 1> ImpExpEntidades;
    bool ImpExpDocumentos = false;
    Indexado<bool, 0, 1> ImpExpOperacao;
    bool PmcCV = false;
    bool AutorizaProc(int i) const; // |ProcDoc(i)| == 1
    Indexado<qint16, 0, 4> ProcDoc;
    QString DocInVal;
    QString DocInQt;
    QString DocOutVal;
    QString DocOutQt;
    bool LotesDevSem = false;
    bool LotesUsa = false;
    QString LotesNome;
    bool LotesClose = true;
    QString QORVersao;
    QString UltimaVersao;
    bool CodBarraAuto() const { return codBarraAuto_; }
    void setCodBarraAuto(int v) { codBarraAuto_ = v != 0; }
    qint16 CodBarraDig = 0;
    qint16 MapaCarga = 0;
    qint16 DepTrf() const { return 0; } // always 0, whatever was written
    void setDepTrf(qint16) {}
    Currency IvaDefault = Currency(19);
    QString Sinalizacao;
    qint16 ImportExport = 0;
    qint16 ExportTipo = 0;
    qint32 ExportNum = 0;
    QString Marca;
    Indexado<QString, 0, 5> Gama;
    Indexado<QString, 0, 1> Tecnicos;
    bool InfoNew = false;

    // --- number formats, captions, labels, commercial options -------------------------
    ListaCfgBase* CfgLista = nullptr; // not owned; set by the caller before LoadConfig
    bool LetraCliente = false;
    Indexado<QString, 0, 3> ContaInt;
    Indexado<QString, 0, 3> DocSt;
    Indexado<QString, 0, 3> DocObs;
    Indexado<QString, 0, 3> DocDt;
    Indexado<QString, 0, 3> StCC;
    Indexado<QString, 0, 5> StCli;
    Indexado<QString, 0, 5> OBSCli;
    Indexado<QString, 0, 5> StEnt;
    Indexado<QString, 0, 5> OBSEnt;
    Indexado<QString, 0, 5> StFor;
    Indexado<QString, 0, 5> OBSFor;
    qint16 ControlaMargMin = 0;
    qint16 ControlaPVPMin = 0;
    Currency MargemMinima;
    qint32 Comissoes = 0;
    qint32 DiasComissoes = 0;
    bool ReservaData = false;
    qint16 PeriodoDias = 0;
    bool ConnectCTB = false;
    QString sConnectCTB;
    QString ChaveLogo;
    QString LigacaoCTB;
    qint16 TipoLigacao = 0;
    QString FileLogo;
    QString DirImagens;
    QString DirFiles;
    bool CtrPrint = false;
    QString PmcData;
    QString PrFinFormato;
    QString VendasFormato;
    QString PvpFormato;
    QString TextoVolume;
    QString TextoArea;
    QString TextoAssociado;
    bool RefFornecedor = false;
    bool UsaLimiteCredito = false;
    qint16 MaxDiasCredito = 0;
    double LimiteCredito = 0;
    bool GestaoStock = false;
    bool ExistenciaNegativa = false;
    qint16 IncIvaPvp3 = 0;
    qint16 IncIvaPvp2 = 0;
    qint16 IncIvaPvp1 = 0;
    qint16 IncIvaPvp = 0;
    bool TemArmazens = false;
    Indexado<QString, 0, 5> StProd;
    Indexado<QString, 0, 4> OBSProd;
    QString txtPvp3;
    QString txtPvp2;
    QString txtPvp1;
    QString TxtPVP;
    bool CalculoIvaFinal = false;
    bool AutoEncFornecedor = false;
    bool AutoEncCliente = false;
    QString VendasOutras;
    QString VendasEuros;
    QString VendasEscudos;
    QString PercentagemFormato;
    QString PrFinOutras;
    QString PrFinEscudos;
    QString PRFinEuros;
    QString PVPOutras;
    QString PVPEuros;
    QString PVPEscudos;
    // The logged-in user's page margins (config::utilizador()); no copy is kept here.
    float BottomMargin() const;
    void setBottomMargin(float v);
    float TopMargin() const;
    void setTopMargin(float v);
    float RightMargin() const;
    void setRightMargin(float v);
    float LeftMargin() const;
    void setLeftMargin(float v);
    QString AdoConnection;
    QString QuantidadeFormato;
    QString PesoFormato;
    bool EmailDirectON() const;   // true with EmailTipo 0, else EmailDirectSMTP()
    bool EmailDirectSMTP() const; // server, login and password all non-empty

    // --- operations --------------------------------------------------------------------
    using AvisoLeitura = config::AvisoLeitura;
    // Loads everything from AdoConnection; on an open connection to that database (the sale
    // point's) it reads there and leaves it open, on one to another database or a closed one
    // it opens its own. Shows nothing. Answers what it told and went past (a missing column
    // added, a parameter table that could not be made, the backup record, the e-invoice
    // settings or the archive configuration unread), or the failure that stopped it: "ERRO AO
    // LER DADOS DA CONFIGURAÇÃO BASE" of the kind the connection gave it, the engine's words
    // apart, when the connection, the company row, one of its columns, a parameter row or a
    // column upgrade failed; the settings are then not whole and must not be taken as loaded.
    platform::ResultadoDe<QList<AvisoLeitura>> LoadConfig(db::Connection* ligacao = nullptr);
    // Writes the row and both parameter tables in one unit (all or nothing), then the archive
    // configuration. Nothing is shown or thrown: the failure when the company's own tables or
    // the archive's were not written, "FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO" of the kind the
    // connection gave it, the engine's words apart.
    platform::Resultado SaveConfig();
    // Writes PmcData into ControloData; silent on failure.
    void SaveDataPMC();
    // The next listing run number, claimed by compare-and-set; shows nothing. Without the
    // company row every call answers 1 and stores nothing. A failure: falhaNumSeqMapa's.
    platform::ResultadoDe<qint32> NumSeqMapa();
    // Export number: Put claims ExportNum + 1 only while the row still holds ExportNum.
    // Failures throw (db::DbError, platform::VbError).
    bool PutNumExport(db::Connection& cn);
    qint32 GetNumExport(db::Connection& cn);
    void Inicializar();
    // Rewrites EX_AT (in one transaction, nested in the caller's); false on any failure.
    bool SaveExportListaAT(db::Connection& cn, bool valor);
    bool GetPmcData(db::Connection& cn);
    bool PutPmcData(db::Connection& cn, const QString& data);
    // The version key rewritten in one unit; nothing shown: "FALHA AO GRAVAR DADOS VERSÃO EM
    // USO" of the failure's kind, its words apart (a kind other than 0 or 1 refused).
    platform::Resultado SaveVersaoGestao() { return SaveVersaoConfig(0); }
    platform::Resultado SaveVersaoQOR() { return SaveVersaoConfig(1); }
    platform::Resultado SaveVersaoConfig(int tipo);

    // Connection string with its Data Source value replaced; "" when the key or the ";"
    // after it is missing.
    static QString MudaDataSourceLigacao(const QString& ligacao, const QString& valor);
    // The e-mail password cipher an older version stored in the database (cls2004Criptar under
    // the fixed key), read once to take the password into the sale point's own settings; "" for
    // "" (and for blanks alone). One that does not decipher is a refusal, never "".
    static QString EncryptaSenhaEmail(const QString& texto);
    static platform::ResultadoDe<QString> DescryptaSenhaEmail(const QString& texto);

    // The company page margins of the row (no property shows them): left, right, top, bottom.
    float margemEmpresa(int i) const { return margensEmpresa_[i]; }

    // The mail password into this sale point's own settings, under the server and login held now.
    [[nodiscard]] platform::Resultado GuardaSenhaEmail();
    // The long parameters (ConfigBIG) alone, as they are stored now.
    void LoadParametrosBIG(db::Connection& cn, QList<AvisoLeitura>& avisos);
    // The mail password this sale point keeps for the server and login held now.
    void LeSenhaEmail();
    // The stored values of those keys that have a row, apostrophes given back.
    static QMap<QString, QString> ParametrosBIG(db::Connection& cn, const QStringList& chaves);
    // One long parameter a screen changed: the stored value it showed and the one typed.
    struct MudancaParametro {
        QString chave, antes, depois;
    };
    // Writes each change only where the stored value is still the one the screen showed, in one
    // unit: a value another sale point saved meanwhile is kept, and returned in *outros with what
    // is stored now. Nothing else of the company's settings is written. Throws db::DbError.
    void GravaParametrosBIG(db::Connection& cn, const QList<MudancaParametro>& mudancas, QList<MudancaParametro>* outros);

private:
    friend struct ChavesConfig;
    // What each sale point's password is kept under (base::SenhasPosto).
    QString identidadeEmail() const;
    QString identidadeAT() const;
    void LoadParametros(db::Connection& cn, QList<AvisoLeitura>& avisos);
    void SaveParametros(db::Connection& cn);
    void SaveParametrosBIG(db::Connection& cn);
    platform::Resultado CriarTabelaParametros(db::Connection& cn);
    platform::Resultado CriarTabelaBIG(db::Connection& cn);
    void AdicionaColunaPeriodoDias(db::Connection& cn);
    void AdicionaColunaReservasData(db::Connection& cn);
    void AdicionaColunasMargem(db::Connection& cn);
    bool lerLinhaEmpresa(db::Connection& cn, QList<AvisoLeitura>& avisos);
    void escreverLinhaEmpresa(db::Connection& cn);
    QString setLinhaEmpresa() const;

    QString ideSPap_;
    std::array<bool, 41> rgpdEsquece_{};
    std::array<qint16, 41> rgpdCampos_{};
    std::array<QString, 12> rgpdAutoriza_;
    QString backLastDtHr_;
    bool circulado51000_ = false;
    QString orderYET_;
    QString glnCodF_;
    QDate dtCertificacao_;
    QString refProcDoc_;
    std::array<Currency, 5> margens_{};
    std::array<QString, 13> parametroBIG_;
    bool opProdNormal_ = false;
    bool codBarraAuto_ = false;
    QString baseDados_;
    std::shared_ptr<clsVarqCfgBase> varq_;
    std::array<float, 4> margensEmpresa_{2, 1, 1, 1}; // left, right, top, bottom
};

// One of the configuration's own tables made as the schema declares it (ConfigParam, ConfigBIG),
// for the company's configuration and the archive's alike.
platform::Resultado criaTabelaConfig(db::Connection& cn, const QString& nome);

ConfigBase& configBase();

} // namespace config
