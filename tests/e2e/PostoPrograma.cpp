/*
 * Drives the program's start routine, login, till and sale screens from a test by answering in
 * code the windows they open. prepara comes first: it writes the folder's files and starts the
 * printer listener, the scale and the pole display whose ports those files name. corre then
 * installs a window hook and calls Principal::Main; the hook leads to janela, which recognises a
 * dialog by its type and clicks through it. The step methods touch the sale screen and leave what
 * janela will need in members such as valorCaixa_ and entregue_, because the hook receives the
 * dialog alone.
 */
#include "e2e/PostoPrograma.h"

#include "app/ChavesDemo.h"
#include "app/Principal.h"
#include "app/frmLogin.h"
#include "config/PostoDemo.h"
#include "documents/ChavesTeste.h"
#include "config/clsPostoVenda.h"
#include "platform/TextFile.h"
#include "pos/ui/FrmQt2012.h"
#include "pos/ui/FrmQtProduto.h"
#include "pos/ui/frmCxClose.h"
#include "pos/ui/frmCxOpen.h"
#include "pos/ui/frmRecolha.h"
#include "pos/ui/frmTroco.h"
#include "pos/ui/NumeroDV.h"
#include "print/ImpressorasDemo.h"
#include "support/EcraTeste.h"
#include "support/EscutaLocal.h"
#include "support/RecordingServices.h"
#include "users/ui/ConduzLogin.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVTeclNumKV.h"
#include "widgets/HotButton2a.h"
#include "widgets/PainelBotoes.h"
#include "widgets/frm2012Moeda.h"
#include "pos/ui/frm2004Moeda.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <mutex>
#include <thread>
#include "pos/clsSessao.h"

namespace kvtest {

void toca(QWidget* w)
{
    // A null widget records a fatal failure but returns from this function only; the caller
    // carries on, so a test that must stop has to look at HasFatalFailure().
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

bool tocaBotao(widgets::PainelBotoes* p, const QString& texto)
{
    for (short i = 0; i < p->CountBotoes(); ++i)
        if (p->BotaoVisible(i) && p->BotaoTexto(i) == texto && p->botao(i)) {
            toca(p->botao(i));
            // Leaves at the first match, so the loop does not walk on over a panel that the click
            // may have refilled.
            return true;
        }
    return false;
}

bool tocaMenu(widgets::DVMenuVert* m, const QString& texto)
{
    for (short i = 0; i < m->CountBotoes(); ++i)
        if (m->BotaoVisible(i) && m->BotaoTexto(i) == texto && m->Bt(i)) {
            toca(m->Bt(i));
            return true;
        }
    return false;
}

QString pastaGuardar(const QString& sub)
{
    const QString base = qEnvironmentVariable("KRAVELO_TEST_KEEP");
    // The empty result is what makes guarda do nothing, so tests call both without asking whether
    // files are kept.
    if (base.isEmpty()) return {};
    const QString d = QDir(base).absoluteFilePath(sub);
    QDir().mkpath(d);
    return d;
}

void guarda(const QString& pasta, const QString& nome, const QByteArray& bytes)
{
    if (pasta.isEmpty()) return;
    QFile f(QDir(pasta).filePath(nome));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The ticket printer on a loopback TCP port, on a thread of its own (the program prints from
// the screen's thread and waits for its bytes to be taken): each job is one connection.
class PostoPrograma::Impressora {
public:
    bool inicia(QString* erro)
    {
        // Listens before the thread starts, so porta() is already valid when this returns and
        // prepara can write it into the printer's definition.
        fd_ = escutaLocal(&porta_);
        if (fd_ < 0) return *erro = QStringLiteral("a impressora de teste não escuta"), false;
        // The thread works on this object's members, so the object must stay where it is until the
        // destructor has joined the thread.
        fio_ = std::thread([this] {
            for (;;) {
                pollfd p{fd_, POLLIN, 0};
                if (parar_) return;
                // The 50 ms limit brings the loop back to parar_ even when nobody prints; an
                // endless poll would leave the destructor waiting in join.
                if (::poll(&p, 1, 50) <= 0) continue;
                const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) continue;
                char buf[4096];
                // Reads until the sender closes the connection. Connections are served one after
                // the other, so the bytes of two jobs never mix, and the lock is held only while a
                // block is added.
                for (ssize_t r; (r = ::read(c, buf, sizeof buf)) > 0;) {
                    std::lock_guard<std::mutex> g(guarda_);
                    bytes_.append(buf, r);
                }
                ::close(c);
            }
        });
        return true;
    }
    ~Impressora()
    {
        // Flag, join, close, in this order: the thread still polls and accepts on fd_ until it has
        // ended.
        parar_ = true;
        if (fio_.joinable()) fio_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    int porta() const { return porta_; }
    QByteArray bytes()
    {
        // The printer's thread may be adding bytes at this moment; the caller gets its own copy of
        // what has arrived so far.
        std::lock_guard<std::mutex> g(guarda_);
        return bytes_;
    }

private:
    // -1 means no listener, and the destructor then has nothing to close.
    int fd_ = -1, porta_ = 0;
    std::thread fio_;
    std::atomic<bool> parar_{false};
    std::mutex guarda_;
    QByteArray bytes_;
};

PostoPrograma::PostoPrograma(const QString& pasta, const QString& cs, int portaBalanca, int portaVisor, const QString& caixa)
    : pasta_(pasta), cs_(cs), caixa_(caixa), balanca_(portaBalanca), visor_(portaVisor)
{
}

PostoPrograma::~PostoPrograma()
{
    impressora_.reset();
    // The answer function writes to pedidosBalanca_, which is destroyed before balanca_ because it
    // is declared later, so it is stopped while all members still exist.
    balanca_.paraResposta();
    // The hook set by corre holds this object's pointer and must not outlive it.
    servicos().janela = nullptr;
}

bool PostoPrograma::prepara(QString* erro, const QString& chaves)
{
    if (!QDir().mkpath(pasta_)) return *erro = QStringLiteral("a pasta não se cria"), false;
    {
        // The inner block closes the file, and so flushes it, before the steps below use the
        // folder.
        QFile f(QDir(pasta_).filePath(QStringLiteral("InstDV.txt")));
        if (!f.open(QIODevice::WriteOnly)) return *erro = QStringLiteral("InstDV.txt não se escreve"), false;
        f.write(cs_.toUtf8() + "\r\n");
    }
    if (!PostoDemo::EscreverConfiguracaoDemo(pasta_, erro) || !ImpressorasDemo::Escrever(pasta_, erro)) return false;
    if (chaves.isEmpty()) {
        if (!ChavesDemo::Criar(pasta_, erro)) return false;
    } else {
        for (const char* n : {"mykeyEnc.pem", "mykeyPU.pem"}) {
            const QString destino = QDir(pasta_).filePath(QLatin1String(n));
            // QFile::copy refuses to overwrite, so a key left by an earlier run would make the
            // copy fail.
            QFile::remove(destino); // a folder started again
            if (!QFile::copy(QDir(chaves).filePath(QLatin1String(n)), destino)) return *erro = QStringLiteral("as chaves não se copiam"), false;
        }
        // The phrase must be the one the key pair was made with. The object is a member so that it
        // lasts through corre.
        chaves_ = std::make_unique<ChavesPrograma>(pasta_, QStringLiteral("frase de teste"));
    }
    // The demo station with its scale, pole display and cash drawer on.
    clsPostoVenda p;
    p.setPasta(pasta_);
    p.setIndiceConfig(0);
    // Reads the demo settings just written, so that the changes below alter a few values and
    // EscreveDadosCFG writes the rest back with them.
    if (!p.ReadFileCFG()) return *erro = p.MsgErro(), false;
    p.setBalancaActiva(true);
    p.setDisplayActivo(true);
    p.setAbreSempre(true);
    p.setModeloGaveta(QStringLiteral("TALAO80"));
    p.setCaixaCodigo(caixa_);
    if (!p.EscreveDadosCFG()) return *erro = p.MsgErro(), false;
    const QString dir = pasta_ + u'/';
    if (!platform::TextFile::writeLines(dir + QStringLiteral("CFGBAL.txt"),
                                        {QStringLiteral("MODELO=2"), QStringLiteral("PORTA=%1").arg(balanca_.porta()),
                                         QStringLiteral("SETTINGS=9600,N,8,1"), QStringLiteral("TIMEOUT=2000")}))
        return *erro = QStringLiteral("CFGBAL.txt não se escreve"), false;
    // The line formats fill the 20 columns exactly: quantity 6, "x", price 6, "=", line total 6.
    // With 0.500 kg at 9.90 the second line reads " 0,500x  9,90=  4,95".
    const QStringList visor = {
        QStringLiteral("NUM_LIN=2"),           QStringLiteral("TAM_LIN=20"),
        QStringLiteral("PORTA=%1").arg(visor_.porta()), QStringLiteral("SETTINGS=9600,N,8,1"),
        QStringLiteral("RESET=«CMD2»"),        QStringLiteral("CMD2=012"),
        QStringLiteral("EMP=KRAVELO CAFÉ"),    QStringLiteral("FMT_MA=XXXX"),
        QStringLiteral("FMT_CX=XXX"),          QStringLiteral("FMT_NO=XXXXXXXXXXXX"),
        QStringLiteral("FMT_QT=#0.000"),       QStringLiteral("FMT_PV=##0.00"),
        QStringLiteral("FMT_LI=##0.00"),      QStringLiteral("FMT_TT=####0.00"),
        QStringLiteral("MSG_ONN01=$E"),        QStringLiteral("MSG_ONN02=CAIXA $C ABERTA"),
        QStringLiteral("MSG_OFF01=$E"),        QStringLiteral("MSG_OFF02=CAIXA FECHADA"),
        QStringLiteral("MSG_LIN01=$N"),        QStringLiteral("MSG_LIN02=$Qx$P=$L"),
        QStringLiteral("MSG_MSA01=MESA $M"),   QStringLiteral("MSG_MSA02=CONTA $T"),
        QStringLiteral("MSG_PAG01=TOTAL A PAGAR"), QStringLiteral("MSG_PAG02=$T"),
    };
    if (!platform::TextFile::writeLines(dir + QStringLiteral("CFGVISOR.txt"), visor))
        return *erro = QStringLiteral("CFGVISOR.txt não se escreve"), false;
    // The ticket printer's definition, its output on the listener.
    impressora_ = std::make_unique<Impressora>();
    // Has to run before the definition is rewritten, since the port is known only once the
    // listener is up.
    if (!impressora_->inicia(erro)) return false;
    const QString def = dir + QStringLiteral("TALAO80.txt");
    QFile f(def);
    if (!f.open(QIODevice::ReadOnly)) return *erro = def, false;
    // Latin-1 turns each byte into one character and back, so bytes outside the PRINTER line
    // survive the rewrite; the pattern stops before CR or LF, which keeps the line ending.
    QByteArray texto = f.readAll();
    f.close();
    // (A folder started again keeps its definition: its old port is replaced too.)
    texto = QString::fromLatin1(texto)
                .replace(QRegularExpression(QStringLiteral("PRINTER=[^\r\n]*")),
                         QStringLiteral("PRINTER=tcp:127.0.0.1:%1").arg(impressora_->porta()))
                .toLatin1();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size()) return *erro = def, false;
    f.close();
    if (!balanca_.inicia(erro) || !visor_.inicia(erro)) return false;
    // Model 2: a price line goes out, "S<weight> kg" and "OK" come back.
    balanca_.responde([this](const QByteArray& pedido) {
        // peso is read at each request, not when prepara runs, so a test may set it afterwards:
        // with "00.500" the scale answers "S00.500 kg" and then "OK".
        pedidosBalanca_ += pedido;
        return QByteArray("S") + peso.toLatin1() + " kg\r\nOK\r\n";
    });
    return true;
}

QByteArray PostoPrograma::visor()
{
    visorBytes_ += visor_.le(100, 1000);
    return visorBytes_;
}

// Empty before prepara has made the printer; still readable after corre, because the listener
// lives until the destructor.
QByteArray PostoPrograma::talao() { return impressora_ ? impressora_->bytes() : QByteArray(); }

QByteArray PostoPrograma::pedidosBalanca() const { return pedidosBalanca_; }

// The operator's answer to each window the program opens.
int PostoPrograma::janela(QDialog& d)
{
    // Noted before the window is answered, so a window opened from inside another comes after it
    // in the list.
    janelas << QString::fromLatin1(d.metaObject()->className());
    // Shown rather than run with exec, so control stays here to do the clicking; the result
    // returned at the end takes the place of exec's.
    d.show();
    if (auto* l = qobject_cast<frmLogin*>(&d)) {
        (void)QTest::qWaitFor([&] { return !d.isVisible() || l->Parado(); }, 30000);
        // Still visible means the checks stopped or 30 seconds went by. Either way the failure is
        // recorded and the window cancelled, so the run does not wait on it.
        if (d.isVisible()) {
            ADD_FAILURE() << "start-up checks stopped: " << l->lbMensErro->text().toStdString();
            toca(l->cmdCancel);
        }
    } else if (auto* u = qobject_cast<FrmUsrAcesso*>(&d)) {
        entra(*u, operador_, senha_);
        (void)QTest::qWaitFor([&] { return !d.isVisible(); }, 5000);
    } else if (auto* c = qobject_cast<frmCxOpen*>(&d)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->BotaoOK->isEnabled(); }, 5000));
        // The amount on the cash pad, which opens itself over the opening screen.
        quandoModal([this](QWidget* w) {
            // Any other modal window fails the cast and is left alone. padCaixa_ tells abreCaixa
            // that the amount was really typed.
            auto* m = qobject_cast<widgets::frm2012Moeda*>(w);
            if (!m) return;
            padCaixa_ = true;
            for (const QChar ch : valorCaixa_) toca(m->Teclado()->tecla(QString(ch)));
            toca(m->Teclado()->tecla(QStringLiteral("OK")));
        });
        // The pad's answer above must be in place before this touch, which is what brings the pad
        // up.
        toca(c->btValor);
        toca(c->BotaoOK);
    } else if (auto* m = qobject_cast<frm2004Moeda*>(&d)) {
        // The older opening screen's amount pad (stations without the 2012 screens).
        padCaixa_ = true;
        // Digits go to the key of the same index and any other character to key 10: "12,5" touches
        // 1, 2, 10 and 5.
        for (const QChar ch : valorCaixa_) {
            if (ch.isDigit()) toca(m->BtTecla[ch.digitValue()]);
            else toca(m->BtTecla[10]);
        }
        toca(m->btOk);
    } else if (auto* c = qobject_cast<frmCxClose*>(&d)) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->OkButton->isEnabled(); }, 10000));
        toca(c->OkButton);
    } else if (auto* t = qobject_cast<frmTroco*>(&d)) {
        // Cash handed over typed in the amount field, then confirm.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !t->Timer1.isActive() && t->Botao[0]->isEnabled(); }, 10000));
        t->EcrValor[1]->clear();
        t->EcrValor[1]->setFocus();
        QTest::keyClicks(t->EcrValor[1], entregue_);
        toca(t->btMais);
        // Read before the confirming touch below, while the screen still shows it: 10 handed over
        // for 6.55 gives 3.45.
        trocoVisto = t->EcrValor[2]->valor();
        toca(t->Botao[0]);
    } else if (auto* q = qobject_cast<FrmQtProduto*>(&d)) {
        // The older quantity screen: its own scale key, then Validar.
        toca(q->btBal);
        toca(q->btQuant[11]);
    } else if (auto* q = qobject_cast<FrmQt2012*>(&d)) {
        // The screen fills itself from its timer once shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !q->Timer1.isActive(); }, 5000));
        toca(q->Teclado->tecla(QStringLiteral("BAL")));
        toca(q->Teclado->tecla(QStringLiteral("OK")));
    } else {
        // An unknown window does not fail here; it is rejected so that the program goes on, and
        // the tests check that this list is empty.
        inesperadas << janelas.back();
        d.reject();
    }
    if (d.isVisible()) d.hide();
    return d.result();
}

int PostoPrograma::corre(const QString& operador, const QString& senha, const std::function<void(frmRecolha&)>& conduz)
{
    operador_ = operador;
    senha_ = senha;
    // The hook is handed a QObject, and the static cast relies on each one being a QDialog.
    servicos().janela = [this](QObject& o) { return janela(static_cast<QDialog&>(o)); };
    Principal::Ecras e;
    e.splash = false;
    e.ecraVenda = [&] {
        // The zero timer fires only when an event loop next runs, so the driving is queued before
        // EcraVenda() is entered. The references it captures stay valid because corre does not
        // return before Main does.
        QTimer::singleShot(0, [&] {
            frmRecolha* f = frmRecolha::instancia();
            if (!f) ADD_FAILURE() << "no sale screen";
            else if (!esperaEcra(*f)) {
                ADD_FAILURE() << "the sale screen never became ready";
                gravaEcra(f, QStringLiteral("e2e-nao-pronto"));
            }
            else conduz(*f);
            // Reached on every path, also when an ASSERT inside conduz returned early; without it
            // the event loop would keep running and the test would hang.
            QApplication::exit(0);
        });
        return Principal::EcraVenda();
    };
    return Principal::Main(pasta_, QString(), e);
}

bool PostoPrograma::esperaEcra(frmRecolha& f)
{
    // The screen configures itself from its timer once shown; then its keys are up.
    // Without an open till session it shows its options menu.
    return QTest::qWaitFor([&] { return !f.Timer1.isActive() && (f.obMenu->isVisible() || (f.Botao[0]->isVisible() && f.Botao[0]->isEnabled())); },
                           30000);
}

void PostoPrograma::abreCaixa(frmRecolha& f, const QString& valor)
{
    valorCaixa_ = valor;
    // Cleared so that the check at the end speaks of this opening and not of an earlier one.
    padCaixa_ = false;
    // With no till session the options menu is already up, and the menu key is then left alone.
    if (!f.obMenu->isVisible()) toca(f.Botao[0]);
    ASSERT_TRUE(tocaMenu(f.obMenu, QStringLiteral("Caixa")));
    ASSERT_TRUE(tocaMenu(f.MenuVert, QStringLiteral("Abertura do Caixa")));
    EXPECT_TRUE(padCaixa_) << "the cash pad never opened";
}

void PostoPrograma::mesa(frmRecolha& f, const QString& texto)
{
    // texto is the button's label, not the table's code: "3" selects table M03.
    ASSERT_TRUE(tocaBotao(f.frBaseMesa, texto)) << texto.toStdString();
}

void PostoPrograma::grupo(frmRecolha& f, const QString& texto)
{
    ASSERT_TRUE(tocaBotao(f.frAtalhos, texto)) << texto.toStdString();
}

void PostoPrograma::produto(frmRecolha& f, const QString& texto)
{
    // Only keys now visible are found, so a product of another group needs grupo first, as "Queijo
    // flamengo" needs "Charcutaria".
    ASSERT_TRUE(tocaBotao(f.frBase, texto)) << texto.toStdString();
}

void PostoPrograma::confirmaLinha(frmRecolha& f, int linha)
{
    // linha counts from 0, so 2 is the third line of the account.
    ASSERT_LT(linha, f.GridPag->rowCount());
    // Looks for the first column on show, since a hidden one has an empty rectangle and offers
    // nothing to click.
    int c = 0;
    while (c < f.GridPag->columnCount() && f.GridPag->isColumnHidden(c)) ++c;
    // Scrolls first so that the line lies inside the visible area; the rectangle is in viewport
    // coordinates, which is why the click goes to viewport() and not to the grid.
    f.GridPag->scrollToItem(f.GridPag->item(linha, c));
    const QRect r = f.GridPag->visualItemRect(f.GridPag->item(linha, c));
    ASSERT_FALSE(r.isEmpty());
    QTest::mouseClick(f.GridPag->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

void PostoPrograma::total(frmRecolha& f) { toca(f.lblTotal); }

void PostoPrograma::paga(frmRecolha& f, const QString& entregue)
{
    entregue_ = entregue;
    // -1 marks that no change was seen, so the figure of an earlier payment cannot pass for this
    // one.
    trocoVisto = Currency(-1);
    toca(f.Botao[2]);
}

void PostoPrograma::mesas(frmRecolha& f)
{
    // Does nothing in any other state, so a selling loop can call it at the start of each round.
    if (sessao().CurrentSessao == 2) toca(f.Botao[1]);
}

void PostoPrograma::fechaCaixa(frmRecolha& f)
{
    if (!f.obMenu->isVisible()) toca(f.Botao[0]);
    ASSERT_TRUE(tocaMenu(f.obMenu, QStringLiteral("Caixa")));
    // The closing window this opens is confirmed by janela, in its frmCxClose branch.
    ASSERT_TRUE(tocaMenu(f.MenuVert, QStringLiteral("Fechar o Caixa")));
}

} // namespace kvtest
