#pragma once
#include <QString>
#include <QStringList>

// The values that live for the whole run of the program: connection strings and
// time-outs, the command-line flags, help-file paths, the running preferences, the
// current-error record and the application id. User-interface thread only.
namespace DV2004RotinasBase {

struct ErroCorrenteInfo {
    long Number = 0;
    QString Description;
    void Clear() { Number = 0; Description.clear(); }
};

struct ValoresPrograma {
    QString LigacaoPrincipal;
    QString LigacaoSecundaria; // nothing fills it
    int TempoLigacao = 0;      // seconds; 0 until the start routine reads the store
    int TempoComando = 0;
    short ErroLigacaoInicial = 0;
    QString IdiomaPrograma;
    bool UtilizadorAutomatico = false;
    QString CodigoUtilizadorAuto; // the <code> of "U:[<code>]", as typed
    bool ArranqueAuto = false;    // "AUTO": the start-button window comes first
    bool ModoProducao = false;
    bool ModoTesteFTE = false;
    int IdAplicacao = 14;
    QString AjudaPrograma;
    QString AjudaGeral;
    QString AjudaEditorLista;
    QString AjudaEditorDos;
    short TipoCorreio = 0;
    bool ImpressoraPadrao = false;
    ErroCorrenteInfo ErroCorrente;
    QString AjudaActual;       // the program's current help file
    QString PastaPrograma;     // the sale point folder: connection files and help files

    // Everything back to its value at the start of a run.
    void Reset() { *this = ValoresPrograma(); }
};

// Name and version of the program (title bars, the connection failure screen).
inline constexpr const char* TituloPrograma = "Kravelo";
inline constexpr int VersaoMaior = 1, VersaoMenor = 0, VersaoRevisao = 0;

// The program-wide instance.
ValoresPrograma& Valores();

// Sets LigacaoPrincipal, and the main connection string the database classes read.
void DefineLigacaoPrincipal(const QString& connectionString, ValoresPrograma& v = Valores());

// The command-line switches, found anywhere on the line without regard to case:
// "U:[<code>]" sets UtilizadorAutomatico and CodigoUtilizadorAuto (up to the first "]", or
// to the end of the line when none follows); "PROD" (without "U:[") ModoProducao and
// IdAplicacao 24; "FTETESTE" ModoTesteFTE; "AUTO" ArranqueAuto.
void LerLinhaComando(const QString& commandLine, ValoresPrograma& v = Valores());
QString LinhaComando(const QStringList& arguments); // arguments after the program name, joined by blanks

// The help-file paths under the program folder.
void DefineAjudas(const QString& programFolder, ValoresPrograma& v = Valores());

// Application name of the per-user settings store: "APP_DV_" and IdAplicacao in three digits.
QString NomeAplicacaoRegisto(const ValoresPrograma& v = Valores());
// Reads one text of the per-user settings store under this run's application name; the
// default when the key is absent.
QString LerRegisto(const QString& section, const QString& key, const QString& defaultValue,
                   const ValoresPrograma& v = Valores());

} // namespace DV2004RotinasBase
