#pragma once
#include "config/AvisoLeitura.h"
#include "config/FTEletronica.h"
#include "platform/Resultado.h"

#include <QList>

#include <QString>
#include <array>

namespace db { class Connection; }

namespace config {

// The document-archive configuration kept in the archive's own database (named by
// ConfigBase.BDVarq): the archive options (ConfigParam rows), ten long parameters
// (ConfigBIG P001..P010) and the presence of its configuration row. Owned by ConfigBase,
// which makes a new one at every Inicializar. Failures are shown in dialogs, never thrown.
class clsVarqCfgBase {
public:
    clsVarqCfgBase() { Inicializar(); }

    // Mirrors of the company configuration's interface, not loaded or saved here.
    QString SAFTEmailCC;
    QString SAFTEmailTO;
    QString EmailBCC;
    bool NewBDPrincipal = false; // the archive table has no ObjVarq column (or the test failed)
    QString PathFileAnexos() const { return {}; }
    void setPathFileAnexos(const QString&) {}
    QString EmailLogin() const { return {}; }
    void setEmailLogin(const QString&) {}
    QString EmailNome() const { return QStringLiteral("0"); }
    void setEmailNome(const QString&) {}
    QString EmailSMTP() const { return QStringLiteral("0"); }
    void setEmailSMTP(const QString&) {}
    QString EmailSenha() const { return QStringLiteral("0"); }
    void setEmailSenha(const QString&) {}
    qint16 EmailTipo() const { return 0; }
    void setEmailTipo(qint16) {}
    qint16 PeriodoDias() const { return 0; }
    void setPeriodoDias(qint16) {}
    qint16 Entradas() const { return 0; }
    void setEntradas(qint16) {}
    // Long parameters 1..10: empty / ignored outside.
    QString ParametroBIG(int n) const { return n >= 1 && n <= 10 ? parametroBIG_[n] : QString(); }
    void setParametroBIG(int n, const QString& v) { if (n >= 1 && n <= 10) parametroBIG_[n] = v; }
    bool Eliminar = false;
    qint16 DiasVarq = 120;
    qint16 Autorizacao = 0;
    bool Compactar = false;
    QString PastaTmp;
    QString BDDocumentos;
    // The program folder, or the program folder + "/" + PastaTmp trimmed.
    QString ArquivoTmp() const;
    bool CodigoClassificacao() const { return codigo_[2]; }
    void setCodigoClassificacao(bool v) { codigo_[2] = v; }
    bool CodigoPastas() const { return codigo_[0]; }
    void setCodigoPastas(bool v) { codigo_[0] = v; }
    bool CodigoSeparadores() const { return codigo_[1]; }
    void setCodigoSeparadores(bool v) { codigo_[1] = v; }
    ListaCfgBase* CfgLista = nullptr; // not owned
    QString DirImagens;
    QString DirFiles;
    QString PrFinFormato, VendasFormato, PvpFormato, VendasOutras, VendasEuros, VendasEscudos,
        PercentagemFormato, PrFinOutras, PrFinEscudos, PRFinEuros, PVPOutras, PVPEuros, PVPEscudos;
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
    QString PmcData() const; // today as "yyyy-MM-dd"
    QString LigacaoCTB() const { return {}; }

    // Reads the archive's configuration; shows nothing. Answers what it told and went past: no
    // connection (the defaults stay), the configuration row, the long parameters' table that
    // could not be made, a parameter that could not be read (the rest of them unread).
    [[nodiscard]] QList<AvisoLeitura> LoadConfig();
    // Shows nothing: "FALHA AO GRAVAR DADOS DA CONFIGURAÇÃO" of the kind the connection gave it,
    // the engine's words apart (an archive that is the company's own database among them).
    platform::Resultado SaveConfig();
    void Inicializar();
    // Next listing run number of the archive database (compare-and-set); a failure as
    // config::falhaNumSeqMapa tells it.
    platform::ResultadoDe<qint32> NumSeqMapa();

private:
    bool abrir(db::Connection& cn, bool tempos);
    void LoadParametros(db::Connection& cn, QList<AvisoLeitura>& avisos);
    void SaveParametros(db::Connection& cn);
    void SaveParametrosBIG(db::Connection& cn);

    std::array<bool, 3> codigo_{};
    std::array<QString, 11> parametroBIG_;
};

} // namespace config
