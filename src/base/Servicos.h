#pragma once
#include "platform/Resultado.h"

#include <QDate>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

class QObject;

namespace base {

struct PedidoCredito; // base/PedidoCredito.h

// What the file chooser is asked and what it answers (filters in Qt form:
// "description (pattern)"; indiceFiltro from 1).
struct PedidoFicheiro {
    bool gravar = false;
    bool pasta = false; // a folder is chosen, not a file
    QString ficheiro, pastaInicial, titulo, extensao;
    QStringList filtros;
    int indiceFiltro = 1;
    long flags = 0;
};
struct RespostaFicheiro {
    bool escolhido = false;
    QString caminho;
    int indiceFiltro = 1;
    bool soLeitura = false;
};

// A wait on something outside the program (an outside tool, a server) as the screen shows it:
// a window with what is awaited, the time waited against the limit and Cancelar, modal, shown
// once the wait has lasted a moment. Closed when destroyed.
class JanelaEspera {
public:
    virtual ~JanelaEspera() = default;
    // The wait goes on, decorridoMs waited so far; false once the operator pressed Cancelar.
    // Keeps the window answering while the rest of the screen waits.
    virtual bool continua(qint64 decorridoMs) = 0;
    // A step of a wait that measures its own work (rows put in, of how many), texto saying
    // it; false once the operator pressed Cancelar.
    virtual bool passo(const QString& texto, qint64 feito, qint64 total)
    {
        (void)texto;
        (void)feito;
        (void)total;
        return continua(0);
    }
};

// The program's services: every call that runs from a lower layer up to what only a higher
// one has (screens, the sale screen, the till session, the desktop, the operating system).
// The program installs its implementation (app/ServicosPrograma) before the start routine,
// which refuses to run without one; the tests install a recorder (tests/support/
// RecordingServices) and reset it before every case. Owners are passed as QObject* (the
// owning window, or nullptr) so that core code never needs Widgets. UI thread only.
//
// Adding a service: declare it here as a pure virtual with a comment saying what it answers
// when the thing behind it is not there; implement it in app/ServicosPrograma (where a screen
// or subsystem is not built yet, call avisoNaoDisponivel and answer the neutral value) and in
// tests/support/RecordingServices (record the call, answer what a test scripted). Both fail to
// compile until they do, so no service is ever missing at run time.
class Servicos {
public:
    virtual ~Servicos() = default;

    // ---- values held by higher layers
    // The company's application title and the logged-in operator's code, for the error log
    // ("" when there is none: the log then writes the program's name / no user).
    virtual QString tituloAplicacao() = 0;
    virtual QString utilizadorActual() = 0;
    // The sale screen's font family; "" when it has none of its own (the application font).
    virtual QString fonteEcraVenda() = 0;
    // The working date of this sale point's open till session; today when none is open. May
    // throw when it cannot be read (callers that must not fail treat that as they document).
    virtual QDate dataSessao() = 0;
    // A picture of one of the sale screen's image lists ("imgV2012", "ImgMenus",
    // "ImgMenusOFF", "ListaImgVistas") by key; a null picture when the list has none.
    virtual QPixmap imagemLista(const QString& lista, const QString& chave) = 0;

    // ---- screens
    // Runs a modal window (a QDialog) and gives its result code.
    virtual int executaJanela(QObject& janela) = 0;
    // Opens a screen of a higher layer by its form name, modal over dono; true when it ran
    // and did what it is for (frmCopia: the backup was made). A screen not built yet says so
    // plainly (avisoNaoDisponivel) and gives false.
    virtual bool abreEcra(const QString& ecra, QObject* dono) = 0;
    // The sale screen draws itself again (its background theme changed).
    virtual void redesenhaEcraVenda() = 0;
    // Ends the program's run (the sale screen's exit: escolha 2, or 1 after the system was
    // told to switch off).
    virtual void terminaPrograma(int escolha) = 0;
    // The credit screen over a failed credit check of a document (frmAutorizaCredito), modal
    // over the sale screen: fills the answers of the request (left unanswered, the document
    // does not go on).
    virtual void autorizaCredito(PedidoCredito& pedido) = 0;

    // ---- desktop and operating system
    virtual RespostaFicheiro escolheFicheiro(const PedidoFicheiro& pedido) = 0;
    // Opens a local page or address in the desktop's browser.
    virtual void abreEndereco(const QUrl& endereco) = 0;
    // Runs program + arguments without a shell and waits: its exit code, or the failure when it
    // cannot be started or does not end by itself (DV2004RotinasBase::ExecutaComando).
    virtual platform::ResultadoDe<int> executaComando(const QString& programa, const QStringList& argumentos) = 0;
    // The window of a wait of at most limiteMs on what texto names ("A aguardar ..."); nullptr
    // when nothing can be shown (no display): the wait then runs to its end or its limit.
    virtual std::unique_ptr<JanelaEspera> esperaExterna(const QString& texto, qint64 limiteMs) = 0;
    // Each key event the on-screen keyboards send (virtual key; flags 1 extended, 2 release),
    // before it is delivered. The program has nothing to do with it.
    virtual void teclaEnviada(int vk, int flags) = 0;
    // The start-up component check: components that cannot be created, and checks made while
    // loading that fail (empty lists when everything is there).
    virtual QStringList componentesEmFalta() = 0;
    virtual QStringList falhasCarregar() = 0;
};

// One wait on something outside, for code below the screens: the services' window when the
// services are installed and give one, else nothing shown and never cancelled.
class Espera {
public:
    Espera(const QString& texto, qint64 limiteMs);
    // False once the operator cancelled.
    bool continua(qint64 decorridoMs);
    // The same for a wait that measures its work (JanelaEspera::passo).
    bool passo(const QString& texto, qint64 feito, qint64 total);

private:
    std::unique_ptr<JanelaEspera> janela_;
    bool cancelada_ = false;
};

// Installs the program's services (not owned); nullptr uninstalls.
void instalaServicos(Servicos* servicos);
bool servicosInstalados();
// The installed services. Calling it with none installed is a programming error: it throws
// std::logic_error naming the missing installation.
Servicos& servicos();

// One file to open (it must exist) or to save, with one Qt filter ("Vistas (*.CFS)"), or a
// folder (pasta), through the program's chooser: the path, "" when nothing was chosen.
QString escolheCaminho(bool gravar, const QString& titulo, const QString& inicial, const QString& filtro);
QString escolhePasta(const QString& titulo, const QString& inicial);

// The plain notice of a command whose screen or subsystem is not in this version:
// "<oQue>: não está disponível nesta versão." through the dialogs.
void avisoNaoDisponivel(const QString& oQue);

} // namespace base
