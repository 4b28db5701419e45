#pragma once
// Journeys: the program run as its user runs it. A journey makes a demo folder as the run
// command makes it, starts the program with the README's switches, and then only looks at
// the screen, touches and types on it, and reads what the program leaves outside itself
// (files, database rows, printed jobs, the log). It calls no routine of the program and
// replaces nothing in it.
//
// Each start of the program is a process of its own: the executable a user runs (src/kravelo),
// started with an environment the harness lists in full (the user's home and XDG folders the
// journey's own). The journey's script runs in the journey's process and asks the program's
// process, over a socket, what is on screen and for each touch and key; there a small hook of
// the harness's (tests/journeys/gancho/, a Qt input-device plugin named for that start only)
// answers and delivers them as the window system delivers a user's: a touch where the widget
// is on screen, to whatever window and widget is on top at that point (a key that is hidden,
// covered, disabled or off the screen cannot be touched: the touch waits, then fails); keys to
// the window that has the keyboard. A wait for text counts only text on screen; a wait for the
// program to settle reads whether its threads sleep (/proc/<pid>/task, read, never written) and
// asks the hook whether a short timer of the program is still to fire. No journey
// code runs in the program's process, and the run's result is that process's own exit code.
// Every wait has a limit; a failed wait throws Falha with a listing of the screen.
//
// Journey sources include this header and the journeys' own shared ones only, and their
// objects use no symbol of the program and none of the C library's ways to reach another
// process or code by name (scripts/check-journeys.sh).
#include <QByteArray>
#include <QJsonObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

class QWidget;

// The documents of the demo but its customer order ENC A/1 (the production order's, which no
// sale point writes): where a journey reads back what it sold.
#define JORNADA_VENDAS "Documento WHERE IdTipoDoc <> (SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ENC')"

namespace jornada {

enum class Motor { SQLite, PostgreSQL };
QString nomeMotor(Motor m);

// The sqlite3 shell run on a file as a technician runs it (`sqlite3 <file> <sql>`), first
// loading the program's extension built beside it (`.load .../libkravelo_sqlite_ext`) when
// comExtensao. Its output, trimmed; empty with *erro (exit code and error output) when it failed.
QString shellSqlite(const QString& ficheiro, const QString& sql, bool comExtensao, QString* erro);

// A failed step: what was looked for and what was on screen.
struct Falha : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One row of a query, by column (names as the engine returns them, lower case on PostgreSQL:
// use Linha::valor, which ignores the letter case).
struct Linha {
    QStringList colunas;
    QVariantList valores;
    QVariant valor(const QString& coluna) const;
    QString texto(const QString& coluna) const { return valor(coluna).toString(); }
    double numero(const QString& coluna) const { return valor(coluna).toDouble(); }
};

class Jornada {
public:
    // A folder of its own, its own per-user settings folder and, on PostgreSQL, a database of
    // its own on the test command's server (dropped at the end).
    explicit Jornada(Motor motor);
    // A further sale point of the company `primeiro` keeps, on the same machine: a folder of
    // its own, the same user (his per-user settings folder) and the same database. Its criaDemo
    // sets it up as a shop's installer sets up a further till: the first one's connection file
    // and signing keys copied into its folder, then `kravelo --create-demo <folder>`, which
    // keeps the company the database already holds. The first one outlives it.
    static std::unique_ptr<Jornada> outroPosto(const Jornada& primeiro);
    // The same further sale point set up by the README's one command instead: its criaDemo
    // runs `kravelo --novo-posto <folder> --de <first folder>`. With outraMaquina it is another
    // machine's user: a settings folder of his own, and the command is given a copy of the
    // first one's (`--definicoes-de <copy>`), as the installer brings it over. With comDono
    // (PostgreSQL) the command is given the owner's file too (`--dono`), as the README's
    // steps give it for the sale point's own login.
    static std::unique_ptr<Jornada> novoPosto(const Jornada& primeiro, bool outraMaquina, bool comDono = false, const QStringList& mais = {});
    ~Jornada();
    Jornada(const Jornada&) = delete;
    Jornada& operator=(const Jornada&) = delete;

    // Why this journey cannot run here (PostgreSQL left out of the run); empty when it can.
    QString impedimento() const { return impedimento_; }
    Motor motor() const { return motor_; }
    const QString& pasta() const { return pasta_; }
    // The per-user settings folder the program is given (KRAVELO_SETTINGS_DIR).
    const QString& pastaDefinicoes() const { return definicoes_; }

    // The demo sale point as the run command makes it: `kravelo --create-demo <folder>`; on
    // PostgreSQL the folder's InstDV.txt names the journey's database first. False with the
    // reason.
    // With Demo::Copia (where the test command keeps a folder for the run,
    // KRAVELO_TEST_TEMPLATES, and the journey's folders are still empty) the command runs once
    // a run for each engine and program, and the journey gets a copy of what it made: the
    // folder and the per-user settings, the connection file naming the journey's own file or
    // database (on PostgreSQL a copy of the made one, with its rights). A journey where the
    // making itself is under test asks for Demo::PeloComando. A further sale point always
    // runs its own command.
    enum class Demo { Copia, PeloComando };
    bool criaDemo(QString* erro, Demo como = Demo::Copia);
    // A shop's own company in this folder, as the README's command makes it:
    // `kravelo --nova-empresa <folder> <dados>`, the supervisor's password typed on its
    // standard input; on PostgreSQL the folder's InstDV.txt names the journey's database
    // first and the owner's login is handed in. False with the reason (its output).
    bool criaEmpresa(const QStringList& dados, const QString& senha, QString* erro);

    // Runs the program: `kravelo --posto <folder> <switches>` in a new process, with `guiao`
    // driving it. When the script returns (or fails) while the program still runs, the
    // program is left as a user leaves it: its windows closed from the top one with the
    // window manager's close key until it ends (one that does not end so fails the journey
    // and is killed). The program process's exit code (128 + the signal when one ended it).
    int corre(const QStringList& switches, const std::function<void(Jornada&)>& guiao);
    // Kills the running program's process with SIGKILL `ms` from now, as a power cut ends it,
    // whatever the script is doing then: its next step throws Falha and aCorrer() is false.
    // A kill still to come when the run ends is called off.
    void mataDaquiA(int ms);
    // The size of the screen the next runs get (the offscreen platform's one screen), as a
    // user's screen is the one he has; 800x600 unless set.
    void defineEcra(const QSize& tamanho);
    // The clock the next runs read, as a machine whose clock is set wrong reads it: their time
    // zone (TZ, a POSIX text, its name of three letters at least: "RLG-24" is a day ahead of UTC); empty, the test command's.
    void defineFuso(const QString& tz);
    // The next runs' clock itself set off the machine's by `desvio` (libfaketime's relative
    // form: "-10m", "+1d"), its wall time in whatever zone they read: a machine whose clock was
    // set wrong. Empty, the machine's. False, with why, where libfaketime is not installed.
    bool defineRelogio(const QString& desvio, QString* erro);
    // The next runs on a real X screen of the size defineEcra gives, with no window manager:
    // an Xvfb server of the journey's own, ended with it. False, with why, where none starts.
    bool usaEcraX(QString* erro);
    // On that X screen: empty when the window on top for the program (its active modal window,
    // else its active window: where its keys go) is the one the X server shows over every
    // other mapped window (the root's children in stacking order, read by xwininfo); else
    // what stands there. Throws without an X screen.
    QString topoEcraX();
    // What that X server wrote to its log (empty without one).
    QString registoEcraX() const;

    // ---- While the program runs ----
    // Waits until a widget on screen shows `texto` (a button's text, a label's text, a read-only
    // text box's text, an accessible name, a window title; `&` shortcuts ignored, compared trimmed, case
    // sensitive); the first one found, in the window on top first. Throws on time out.
    void espera(const QString& texto, int ms = 20000);
    // Whether such a widget is visible now.
    bool ve(const QString& texto);
    // How far the first progress bar shown in any window has come (its value from its
    // minimum), the window on top first; -1 when none shows.
    int barra();
    // The first of `partes` that a visible text of any window (button, label, title) holds,
    // letter case ignored; empty when none does.
    QString procuraTexto(const QStringList& partes);
    // Waits for the widget and touches it at its centre (the touch is queued: a window it
    // opens modally does not hold the script).
    void toca(const QString& texto, int ms = 20000);
    // The same for the n-th (from 0) of the visible widgets showing that text.
    void tocaN(const QString& texto, int n, int ms = 20000);
    // The same with a mouse's right button, as a till with a mouse beside its screen is used.
    void cliqueDireito(const QString& texto, int ms = 20000);
    // Puts a finger on the widget showing `texto` at its centre, slides it by (dx, dy) pixels
    // and lifts it.
    void arrasta(const QString& texto, int dx, int dy, int ms = 20000);
    // Touches a cell of a visible list or table showing `texto`.
    void tocaCelula(const QString& texto, int ms = 20000);
    // Whether a visible list or table shows a cell `texto`.
    bool haCelula(const QString& texto);
    // Opens the visible drop-down list that holds `opcao` by a touch and touches that option.
    void escolheOpcao(const QString& opcao, int ms = 20000);
    // Touches the tab of a visible tab bar showing `texto`.
    void tocaSeparador(const QString& texto, int ms = 20000);
    // Touches the n-th (from 0) visible text field (line or text editor) of the window on top.
    void tocaCampo(int n, int ms = 20000);
    // Keys typed into the widget that has the focus (of the active window).
    void escreve(const QString& texto);
    void tecla(int qtKey, int modificadores = 0);
    // Whether the first visible widget showing `texto` is enabled (throws when none is seen).
    bool activo(const QString& texto);
    // How far the text of the first visible widget showing `texto` stands out from its face,
    // read from its picture: the largest lightness difference (0-255) between the face's
    // colour (the commonest in its middle) and any pixel there. Light text on a light face,
    // as a disabled key reads, is about 50. Throws when none is seen.
    int contraste(const QString& texto);
    // How much of the window on top (per mille of its pixels) its own painting leaves clear,
    // so that the screen shows there what lies below it: 0 for a window with its background.
    int descoberto();
    // The texts of the window on top that hold a character its widget's font has no glyph
    // for (drawn as an empty box).
    QStringList semGlifo();
    // The touch login ("Entrada em Sessão"): the operator's row of the list (unless his
    // session button is up), his session button, the password on the screen's keypad,
    // "Confirmar".
    void entra(const QString& codigo, const QString& senha);
    // The till opened from the options menu ("Caixa" -> "Abertura do Caixa"): with `valor`
    // typed on its cash pad, or, without one, the opening without cash confirmed.
    void abreCaixa(const QString& valor = QString());
    // The account shown paid on the payment screen ("Pagamento") as an invoice: "Fatura"
    // picked on "Documento", the customer `codigo` on "Cliente" (his name `nome` then shown),
    // "Confirmar".
    void pagaComFactura(const QString& codigo, const QString& nome);
    // "Configurar Posto" saved ("GRAVAR": each note naming a page layout closed, then its
    // answer) and the settings taken up from the options menu ("Configurações",
    // "Actualizar Configurações").
    void gravaPosto();
    // Answers the file dialog coming up with a full path, as a user types it into its name box.
    void respondeFicheiro(const QString& caminho);
    // Leaves the program from the options menu's "Geral" group, whichever group it shows.
    void terminaPrograma();
    // Waits until a visible window whose title or class name is `nome` is on top (the active
    // modal window, or the active window).
    void esperaJanela(const QString& nome, int ms = 20000);
    // Waits until no visible window is called `nome` any longer.
    void esperaFim(const QString& nome, int ms = 20000);
    // Waits until `cond` holds (asked in the journey's process, every 50 ms).
    void esperaQue(const std::function<bool()>& cond, const QString& oque, int ms = 20000);
    // The widget that has the keyboard: its object name, else its class name; empty when none
    // has it.
    QString foco();
    // The window that has the keyboard as the window system gave it (its title, else its class
    // name); empty when none has it.
    QString janelaTeclado();
    // Waits until the widget that has the keyboard is called `nome` (object or class name), as
    // a screen that gives a field the keyboard on a timer does it: for the field the next keys
    // type into.
    void esperaFoco(const QString& nome, int ms = 20000);
    // The single-shot timers of the program's thread of at most `ms` ms still to fire (a screen
    // finishing itself on a timer), each described.
    QStringList relogios(int ms);
    // The window on top (title, else class name); its class name.
    QString janelaTopo();
    QString classeTopo();
    // The window the window on top was opened over (title, else class name); empty when it
    // has none: such a window can stand behind the sale screen, which then takes no touch.
    QString donoTopo();
    // Every visible text of every visible window, one line a widget, window by window.
    QString ecra();
    // The texts of the visible widgets of the window on top (buttons and labels), in order.
    QStringList textos();
    // The keys a user can touch in the window on top: each visible, enabled button's text, or
    // its accessible name when it shows none; in order, each once.
    QStringList teclas();
    // Closes the window on top as the window manager's close key does (a window a modal one
    // blocks refuses it).
    void fechaJanela();
    // The visible keys of the window on top not shown whole (beyond the screen's edge, or cut
    // by their window or a panel), each "<text> (x,y wxh)" in screen pixels.
    QStringList foraDoEcra();
    // The texts of the visible fields (line edits) of the window on top, in order.
    QStringList campos();
    // The cells of the visible tables of the window on top whose text is wider than its
    // column (drawn cut, "28-12-...").
    QStringList cortadas();
    // The texts the visible drop-down lists of the window on top show, in order.
    QStringList listas();
    // The rows of the visible lists and tables of the window on top (visible columns).
    QList<QStringList> tabela();
    // The class names of the windows seen on screen so far, in the order they first showed.
    QStringList janelasVistas() const;
    // Saves a picture of the window on top into the test output folder (KRAVELO_TEST_OUTPUT),
    // journeys/<nome>.png; fotoEcra names it after the screen too (<nome>-800x600.png), and on
    // a real X screen pictures the whole screen as it shows.
    void foto(const QString& nome);
    void fotoEcra(const QString& nome);
    // Lets the program run for a while (its timers, its redraws): the interval of a wait with
    // a limit, or time that must pass on the program's own clock.
    void pausa(int ms);
    // Waits until the program has handled what it was sent and is idle: its thread answers,
    // then every thread of its process is asleep with its processor time unchanged over a few
    // samples in a row, and no short single-shot timer (a second at most) is still to fire. A
    // program starved of processor time is waited for; a quiet one costs a few tens of
    // milliseconds. For a check that nothing (or something not known before)
    // shows; where something is expected, wait for it (espera, esperaQue). Throws when it is
    // still busy after `ms`.
    void assenta(int ms = 60000);
    // Whether the program is still running.
    bool aCorrer() const;

    // ---- What the program leaves outside ----
    // The rows of a query on the company's database, read with the engine's own client
    // library (the connection named in the folder's InstDV.txt).
    QList<Linha> linhas(const QString& sql);
    QVariant valor(const QString& sql);
    // The outside order and stock system writing its own tables: the statements run, in order,
    // on the support database of that name, where the program finds it (on SQLite the file
    // "<nome>.db" beside the company's, on PostgreSQL the schema <nome> of the company
    // database, made when missing). Throws on the first that fails.
    void sistemaExterno(const QString& nome, const QStringList& sql);
    // Rows no screen of the program makes (a till of its own for each further sale point),
    // written by a shop's installer into the company's database with the engine's own client
    // before the sale points start: the statements run in order; throws on the first that fails.
    void instala(const QStringList& sql);
    // Statements run by the company database's owner (on SQLite on the company's file): a
    // state of the rows no screen makes, set up by the test (a wait stamped on an operator
    // as if it had run for a while). Throws on the first that fails.
    void comoDono(const QStringList& sql);
    // A command of the program run to its end as the shop's owner runs it for this sale
    // point: `kravelo <switches> --posto <folder>`, on PostgreSQL with `--dono <file>` (the
    // owner's login in a file outside the folder, as an installer hands it in). Its exit
    // code; what it wrote on its output and error output in *registo. entrada: what it reads
    // on its standard input (the passwords it asks for, one a line).
    int comandoDono(const QStringList& switches, QString* registo = nullptr, const QByteArray& entrada = {});
    // A file of the folder (relative path) or anywhere; the files of a folder, by name.
    QByteArray ficheiro(const QString& caminho) const;
    QStringList ficheiros(const QString& pasta, const QString& filtro = QStringLiteral("*")) const;
    // Every job a printer folder received, one after the other (its files by name).
    QByteArray trabalhos(const QString& pasta, const QString& filtro = QStringLiteral("*")) const;
    // What the program wrote on its standard error while running (its log without a screen).
    QString registo() const;
    // Verifies a document's signature (base64) over `texto` with the folder's public key
    // (mykeyPU.pem) by openssl; empty when it holds, else the reason.
    QString verificaAssinatura(const QString& texto, const QString& assinaturaBase64) const;

    // The per-user setting PORTAS/COM<n> (the serial port's device), as a technician writes
    // it in the user's settings file before the program starts.
    void definePorta(int n, const QString& dispositivo);

    struct Estado;

private:
    QString caminho(const QString& relativo) const;
    // The demo made once a run copied into this journey's folders (Demo::Copia).
    bool copiaDemo(QString* erro);
    QString ligacao() const; // the first line of the folder's InstDV.txt
    // One request to the program's process and its answer; throws when the program has ended
    // or does not answer.
    QVariant pede(const QString& op, const QVariantList& args);
    void toque(const QString& op, const QVariantList& args, const QString& oque, int ms);
    void guardaFoto(const QString& nome, const QString& pedido);
    void sai();
    QString ecraOuNada();

    Motor motor_;
    QString pasta_, raiz_, definicoes_, impedimento_, basePg_;
    QString primeiro_; // the folder of the sale point this one was set up from
    bool porComando_ = false;      // set up by --novo-posto
    bool comDono_ = false;         // ... given the owner's file (PostgreSQL)
    QStringList maisPosto_;        // ... and these options (its series)
    QString ficheiroDono();        // the owner's file the owner's commands are given (PostgreSQL)
    QString definicoesPrimeiro_;   // the first one's settings folder, copied for --definicoes-de
    bool donoBase_ = false;
    std::unique_ptr<Estado> e_;
};

// A peer of the world outside: a Python server of the tests' support folder
// (tests/support/<script>) on a free loopback port, which it prints on its first line, given a
// folder of its own for what it receives; it ends with the object.
class Servidor {
public:
    Servidor();
    ~Servidor();
    bool inicia(const QString& script, const QStringList& extra);
    int porta() const;
    // A JSON file the server wrote into its folder (waited for up to esperaMs); empty when none.
    QJsonObject json(const QString& nome, int esperaMs = 5000) const;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

// A serial device on a pseudo-terminal pair made by socat: the program opens one end as its
// port, the journey plays the device on the other.
class Serie {
public:
    Serie();
    ~Serie();
    bool inicia(QString* erro);
    QString ladoPrograma() const;
    // Bytes the device got, until `quieto` ms pass without any (or `ate` ms in all).
    QByteArray le(int quieto = 150, int ate = 3000);
    // Answers each request (what arrives until the line is quiet) on a thread of its own.
    void responde(std::function<QByteArray(const QByteArray&)> resposta);
    void para();
    QByteArray pedidos() const; // every request answered so far

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

// Called by the journeys' main() first, before any thread starts: the journeys' process and
// every process it starts lose the right to trace another process or write its memory (which
// root has: a program's refusal, PR_SET_DUMPABLE, does not hold against it).
void largaDepuracao();

// Called by the journeys' main() once GoogleTest is set up: the harness records each test's
// start, each failed check and each end, and the end of the run, for the test group's command
// (scripts/veredicto-jornadas.py), which passes the group only when that record agrees with
// the process's exit status. Without that command (the executable run by hand) nothing is
// recorded.
void registaVeredicto();

// Where KRAVELO_TEST_KEEP asks the journey's files to be kept (<keep>/<sub>, made), or empty.
QString pastaGuardar(const QString& sub);
void guarda(const QString& pasta, const QString& nome, const QByteArray& bytes);
// The words of a PDF as pdftotext -layout gives them; empty when it cannot run.
QString textoPdf(const QByteArray& pdf);

} // namespace jornada

// A journey on both engines: TEST_P(Suite, Name) { ... GetParam() is the engine ... }.
#define JORNADA_NOS_DOIS_MOTORES(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(::jornada::Motor::SQLite, ::jornada::Motor::PostgreSQL), \
                             [](const ::testing::TestParamInfo<::jornada::Motor>& i) {                     \
                                 return ::jornada::nomeMotor(i.param).toStdString();                       \
                             })
