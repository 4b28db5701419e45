#pragma once
// A sale point of the demo company run as the program runs it (the start routine, the touch
// login, the sale screen and its event loop) with an operator's hands supplied by the test:
// every window the program opens is answered here through QTest clicks, the scale and the
// pole display are pseudo-terminals, and the printers write to files of the folder.
#include "platform/Currency.h"
#include "support/ParSerie.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class frmRecolha;
namespace kvtest { class ChavesPrograma; }
class QDialog;
class QWidget;
namespace widgets { class PainelBotoes; class DVMenuVert; }

namespace kvtest {

class PostoPrograma {
public:
    // folder: the sale point folder to make; cs: the company database. The scale (model 2)
    // answers `peso` (e.g. "01.250") on serial port portaBalanca; the pole display listens on
    // portaVisor. caixa: the till code of this station (the demo's is CX1).
    PostoPrograma(const QString& pasta, const QString& cs, int portaBalanca = 1, int portaVisor = 2,
                  const QString& caixa = QStringLiteral("CX1"));
    ~PostoPrograma();

    // Writes the folder (connection file, demo station settings with the devices on, printer
    // definitions, signing keys of this machine) and starts the two devices. With `chaves`,
    // the key pair of that folder (made by criaChaves with "frase de teste") signs instead, so
    // that several sale points share one. False with the reason.
    bool prepara(QString* erro, const QString& chaves = {});

    // Runs the program's start on the folder with the operator's code and password typed on
    // the touch login screen; once the sale screen is up `conduz` drives it, then the program
    // ends. The start routine's exit code.
    int corre(const QString& operador, const QString& senha, const std::function<void(frmRecolha&)>& conduz);

    // Steps an operator takes on the sale screen, each with touches on the screen.
    bool esperaEcra(frmRecolha& f);                       // until the screen has configured itself
    void abreCaixa(frmRecolha& f, const QString& valor);   // menu, "Caixa", "Abertura do Caixa", amount on the pad
    void mesa(frmRecolha& f, const QString& texto);         // the table's button
    void grupo(frmRecolha& f, const QString& texto);        // the group's shortcut button
    void produto(frmRecolha& f, const QString& texto);      // the product's key (weighed: the scale key, then Validar)
    void confirmaLinha(frmRecolha& f, int linha);           // a touch on the line, the scale key, OK
    void total(frmRecolha& f);                              // the Total key
    // The pay key, then on the payment screen `entregue` in cash and confirm; the change the
    // screen showed in trocoVisto.
    void paga(frmRecolha& f, const QString& entregue);
    void mesas(frmRecolha& f);                              // back to the tables (when not there)
    void fechaCaixa(frmRecolha& f);                         // menu, "Caixa", "Fechar o Caixa", OK

    // What the program sent: the display's bytes so far (read and kept), the scale's requests.
    QByteArray visor();
    QByteArray pedidosBalanca() const;
    // Every job the ticket printer received, in order (it prints to a loopback listener).
    QByteArray talao();
    const QString& pasta() const { return pasta_; }

    QString peso = QStringLiteral("01.250");
    QStringList janelas;       // class names of the windows the program opened, in order
    QStringList inesperadas;   // windows nobody here knew how to answer
    Currency trocoVisto{-1};

private:
    int janela(QDialog& d);

    QString pasta_, cs_, caixa_;
    ParSerie balanca_, visor_;
    std::unique_ptr<ChavesPrograma> chaves_;
    class Impressora;
    std::unique_ptr<Impressora> impressora_;
    QByteArray visorBytes_, pedidosBalanca_;
    QString operador_, senha_;
    QString valorCaixa_, entregue_;
    bool padCaixa_ = false;
};

// Touches a widget at its centre.
void toca(QWidget* w);
// Touches the visible button of a panel or a menu whose text is `texto`; false when none.
bool tocaBotao(widgets::PainelBotoes* p, const QString& texto);
bool tocaMenu(widgets::DVMenuVert* m, const QString& texto);

// Where KRAVELO_TEST_KEEP asks the test's files to be kept (<keep>/<sub>, made), or empty.
QString pastaGuardar(const QString& sub);
// Copies a file into the keep folder when there is one.
void guarda(const QString& pastaGuardar, const QString& nome, const QByteArray& bytes);

} // namespace kvtest
