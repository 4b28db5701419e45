#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace db {
class Connection;
class cls2004MotorSQL;
} // namespace db

namespace config {

// The identity of the company that runs the program: the company row of table Config
// (Id 2), the copies that prints read (AppEmp...), the country and currency, the
// certification phrases and the application texts. One program-wide instance, empresa(),
// filled at start-up and read afterwards. Setters store what they are given, unchanged.
class Cls2004Empresa {
public:
    QString LicencaPais = QStringLiteral("PT");
    bool LicencaEuros() const;                 // LicencaMoeda in upper case is "EURO"
    QString LicencaMoeda = QStringLiteral("EURO");
    QString LicencaMoedaSiglaOpcao() const;    // "Euro" for "€", else the symbol
    QString LicencaMoedaSigla = QStringLiteral("€");
    // Stored phrase; the reader adds " em PORTUGAL" outside "PT" (exact comparison).
    QString CertificadoMsg() const;
    void setCertificadoMsg(const QString& v) { certificadoMsg_ = v; }
    // Stored phrase in "PT" (exact comparison), empty elsewhere.
    QString CertificadoMapa() const;
    void setCertificadoMapa(const QString& v) { certificadoMapa_ = v; }
    QString Pais;
    qint32 AppEmpID = 0;
    QString AppEmpNIFGerente;
    QString AppEmpNIFTOC;
    QString AppEmpObs;
    QString AppEmpCapitalSocial;
    QString AppEmpConservatoria;
    QString AppEmpEmailCC;
    QString AppEmpEmailTO;
    qint16 AppEmpTaxonomia = 0;
    qint16 AppEmpNormaFiscal = 0;
    QString EmpresaLocalidade;
    QString AppEmpTelefone;
    QString EmpresaNSS;
    QString EmpresaActividade;
    QString EmpresaCAE;
    QString EmpresaPathFiles;
    QString EmpresaPathImagens;
    QString AppEmpPathFiles;
    QString AppEmpPathImagens;
    QString AppEmpCAE;
    QString AppEmpNSS;
    QString AppEmpLocal;
    QString AppEmpActividade;
    QString AppEmpBdGestao;
    QString AppEmpCSRC;
    QString AppEmpCSRCNum;
    qint32 AppEmpIdRU = 0;
    qint16 MoedaBase = 0;                      // 2 euro, 1 escudo
    QString EmpresaCOD;
    qint32 EmpresaID = -1;
    qint16 AppLigacao = 0;
    QString AppTitulo;
    QString AppEmpresa = nomeProvisorio();
    QString AppEmpMorada;
    QString AppEmpCPostal;
    QString AppEmpNCtr;
    QString AppNome = QStringLiteral("Kravelo");
    QString EmpresaObs;
    QString EmpresaCapitalSocial;
    QString EmpresaTelefones;
    QString EmpresaConservatoria;
    const QString& EmpresaNCtr() const { return empresaNCtr_; }
    void setEmpresaNCtr(const QString& v) { empresaNCtr_ = v; AppEmpNCtr = v; } // also the print copy
    QString EmpresaCPostal = QStringLiteral("0000-000 LOCALIDADE");
    QString EmpresaMorada = QStringLiteral("Morada da empresa");
    QString EmpresaNome = nomeProvisorio();
    db::cls2004MotorSQL* Motor = nullptr;      // not owned
    db::Connection* AdoCn = nullptr;           // not owned
    QString AppVersao = QStringLiteral("v0001.0.0");

    // Writes the ten editable identity columns of row 2 on AdoCn (never the name or the
    // tax number); a missing row 2 is no failure. The engine's failure of the kind the
    // connection gave it, "FALHA AO GRAVAR DADOS DA EMPRESA: " and what failed.
    platform::Resultado GravarConfig();
    // Reads row 2 on AdoCn into the company values and their copies (trimmed, NULL "").
    // A missing row is refused, changing nothing; a failed read or a missing column is the
    // engine's failure, changing nothing either.
    platform::Resultado LerConfig();
    // The logo bytes of row 2 when TemLogo is 1 (a NULL picture gives an empty array);
    // none without the row or the flag; the engine's failure when it cannot be read.
    platform::ResultadoDe<std::optional<QByteArray>> GetLogotipo(db::Connection& cn) const;

    // The start-up settings after LerConfig: application texts from the version numbers
    // and the certification phrases from the certificate number.
    // The certification phrases of the program's certificate with the tax authority, as the
    // rule writes them ("n.º", printed as the printers' code page has it).
    void DefinirCertificado(const QString& numeroCertificado);
    void DefinirAplicacao(const QString& titulo, int major, int minor, int revisao, const QString& sufixo,
                          const QString& numeroCertificado);

    // The installation's own country code, currency name and symbol, when it defines them
    // (per-user settings, section "Licenca", keys "Pais", "Moeda", "MoedaSigla"), trimmed;
    // otherwise "PT", "EURO" and "€" stay.
    void LerLicenca();

    static QString nomeProvisorio() { return QStringLiteral("EMPRESA DE DEMONSTRAÇÃO"); }

private:
    QString certificadoMsg_;
    QString certificadoMapa_;
    QString empresaNCtr_;
};

Cls2004Empresa& empresa();

} // namespace config
