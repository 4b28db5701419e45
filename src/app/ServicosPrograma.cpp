/*
 * Puts the running application behind the service calls the rest of the program makes: windows,
 * pictures, the session date, the help and outside commands. Dialogs are sent through
 * executaJanela, where semEcra_ picks between a normal exec() and correSemEcra, which runs only
 * the start-up checks and notes the rest on standard error. The sale screen is looked up afresh at
 * each call rather than kept, since it may not exist yet.
 */
#include "app/ServicosPrograma.h"

#include "app/FrmActVerPlovex.h"
#include "app/frmLogin.h"
#include "app/frmVerLoad.h"
#include "base/ExecutaEEspera.h"
#include "config/Cls2004Empresa.h"
#include "documents/ui/frmAutorizaCredito.h"
#include "pos/clsSessao.h"
#include "pos/ui/ImagensRecolha.h"
#include "pos/ui/frmRecolha.h"
#include "print/ui/frmProgressoImpressao.h"
#include "ui/DialogosFicheiro.h"
#include "ui/frm07OCX.h"
#include "ui/frmCopia.h"
#include "users/cls2004UserFact.h"
#include "users/ui/FrmUsrAcesso.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Written as bytes in the system's encoding and flushed at once, so a note is out even if the
// program ends right after.
void nota(const QString& texto)
{
    const QByteArray b = (texto + u'\n').toLocal8Bit();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
}

// Without a display no one can answer a window: the start-up checks run by themselves and
// stop at their first message; the other windows are passed over with a note.
int correSemEcra(QDialog& d)
{
    // frmLogin ends its checks with hide(), not accept(), so exec() is replaced by a local loop
    // that looks every 20 ms for the window being gone or stopped on a message. The result stays
    // Rejected even when the checks pass: callers must read ok.
    if (auto* l = qobject_cast<frmLogin*>(&d)) {
        d.show();
        QEventLoop espera;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, &espera, [&] {
            if (!d.isVisible() || l->Parado()) espera.quit();
        });
        t.start(20);
        espera.exec();
        // Still visible means stopped on a message: reject() hides it and leaves ok false.
        if (d.isVisible()) d.reject();
        return d.result();
    }
    if (qobject_cast<frmVerLoad*>(&d))
        nota(QStringLiteral("Sem ecrã: o botão de arranque (AUTO) foi passado."));
    else if (qobject_cast<FrmUsrAcesso*>(&d))
        nota(QStringLiteral("Sem ecrã não se pode entrar em sessão: indique U:[<código>] na linha de comando."));
    else if (qobject_cast<FrmActVerPlovex*>(&d))
        nota(QStringLiteral("Sem ecrã: a base de dados precisa da actualização do posto de venda."));
    else
        nota(QStringLiteral("Sem ecrã: a janela %1 foi passada.").arg(QString::fromLatin1(d.metaObject()->className())));
    // A window passed over answers as if it had been cancelled.
    return QDialog::Rejected;
}

// A null owner, or one that is not a widget, gives null: a window without a parent.
QWidget* janela(QObject* dono) { return qobject_cast<QWidget*>(dono); }

// The window of a wait on something outside: the print run's progress window (shown after a
// moment, modal, its close box cancelling) with the wait's own text.
class JanelaEsperaEcra final : public base::JanelaEspera {
public:
    JanelaEsperaEcra(const QString& texto, qint64 limiteMs) : janela_(QApplication::activeWindow()), texto_(texto), limiteMs_(limiteMs) {}
    bool continua(qint64 decorridoMs) override
    {
        // Capped at the limit, so a late call never counts past the end: with a limit of 30000 ms,
        // 31500 ms elapsed still shows 30 of 30.
        const qint64 s = std::min(decorridoMs, limiteMs_) / 1000;
        // The total is at least 1: a limit under a second, such as 500 ms, would otherwise give a
        // total of zero.
        return janela_.Passo(QStringLiteral("A AGUARDAR"), QStringLiteral("%1\n%2 de %3 segundos").arg(texto_).arg(s).arg(limiteMs_ / 1000),
                             int(s), int(std::max<qint64>(1, limiteMs_ / 1000)));
    }
    bool passo(const QString& texto, qint64 feito, qint64 total) override
    {
        // Progress in thousandths, multiplied before dividing to keep the fraction: 3 of 8 gives
        // 375. An unknown total (zero or less) shows 0, and the clamp holds counts beyond the
        // total at 1000.
        const int mil = total > 0 ? int(std::clamp<qint64>(feito * 1000 / total, 0, 1000)) : 0;
        return janela_.Passo(QStringLiteral("A AGUARDAR"), texto_ + u'\n' + texto, mil, 1000);
    }

private:
    frmProgressoImpressao janela_;
    QString texto_;
    qint64 limiteMs_;
};

} // namespace

QString ServicosPrograma::tituloAplicacao() { return config::empresa().AppTitulo; }
QString ServicosPrograma::utilizadorActual() { return users::userFact().CODIGO; }

QString ServicosPrograma::fonteEcraVenda()
{
    const frmRecolha* venda = frmRecolha::instancia();
    return venda ? venda->font().family() : QString();
}

QPixmap ServicosPrograma::imagemLista(const QString& lista, const QString& chave)
{
    return ImagensRecolha::Imagem(lista, chave);
}

void ServicosPrograma::redesenhaEcraVenda()
{
    if (frmRecolha* venda = frmRecolha::instancia()) venda->update();
}

// The choice is ignored and the exit code is 0. exit() only asks the event loop to end and then
// returns, so the caller's remaining code still runs.
void ServicosPrograma::terminaPrograma(int) { QCoreApplication::exit(0); }

void ServicosPrograma::autorizaCredito(base::PedidoCredito& pedido)
{
    // The dialog's code is dropped, so an answer can reach the caller only through pedido.
    frmAutorizaCredito f(pedido, frmRecolha::instancia());
    executaJanela(f);
}

QDate ServicosPrograma::dataSessao() { return sessao().SessaoData; }

int ServicosPrograma::executaJanela(QObject& j)
{
    auto* d = qobject_cast<QDialog*>(&j);
    if (!d) return QDialog::Rejected;
    return semEcra_ ? correSemEcra(*d) : d->exec();
}

// True lets the caller go on: frmLogin::copia runs its checks again on true and closes on false.
// An unknown name gets a notice and false.
bool ServicosPrograma::abreEcra(const QString& ecra, QObject* dono)
{
    if (ecra == u"FrmActVerPlovex") {
        std::unique_ptr<FrmActVerPlovex> f(FrmActVerPlovex::criar(janela(dono)));
        return executaJanela(*f) == QDialog::Accepted;
    }
    if (ecra == u"frmCopia") {
        // The backup the start-up checks offer: for the login, not a free run.
        frmCopia f(janela(dono));
        // Both must be set before the window runs; the outcome is then read from Resultado, not
        // from the dialog's code.
        f.UsoEntrada = true;
        f.Livre = false;
        executaJanela(f);
        return f.Resultado;
    }
    base::avisoNaoDisponivel(ecra);
    return false;
}

base::RespostaFicheiro ServicosPrograma::escolheFicheiro(const base::PedidoFicheiro& pedido)
{
    if (semEcra_) return {};
    return DV2004CommonDlg::EscolheQt(pedido);
}

void ServicosPrograma::abreEndereco(const QUrl& endereco)
{
    // A page of this machine (the help) shows in a window of the program's own: a till has no
    // browser to hand it to, and nothing would come up.
    if (!endereco.isLocalFile() || semEcra_) {
        // Web addresses go to the system's handler, as does everything when there is no display.
        QDesktopServices::openUrl(endereco);
        return;
    }
    // A modal window on top is preferred as parent, so the help opens above it.
    QDialog janela(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow());
    janela.setWindowTitle(QStringLiteral("Ajuda"));
    auto* v = new QVBoxLayout(&janela);
    auto* pagina = new QTextBrowser(&janela);
    pagina->setOpenLinks(true);
    // Rebuilding the address from its path drops the fragment; the anchor is sought afterwards,
    // once the page is loaded.
    pagina->setSource(QUrl::fromLocalFile(endereco.toLocalFile()));
    if (endereco.hasFragment()) pagina->scrollToAnchor(endereco.fragment());
    v->addWidget(pagina);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), &janela);
    fechar->setMinimumSize(110, 40);
    QObject::connect(fechar, &QPushButton::clicked, &janela, &QDialog::accept);
    v->addWidget(fechar, 0, Qt::AlignRight);
    const QRect ecra = janela.screen() ? janela.screen()->availableGeometry() : QRect(0, 0, 800, 600);
    // Leaves 40 pixels free on small screens: 800 x 600 gives 760 x 560, 640 x 480 gives 600 x
    // 440.
    janela.resize(std::min(ecra.width() - 40, 760), std::min(ecra.height() - 40, 560));
    executaJanela(janela);
}

platform::ResultadoDe<int> ServicosPrograma::executaComando(const QString& programa, const QStringList& argumentos)
{
    return DV2004RotinasBase::ExecutaComando(programa, argumentos);
}

std::unique_ptr<base::JanelaEspera> ServicosPrograma::esperaExterna(const QString& texto, qint64 limiteMs)
{
    // Null stands for a wait without a window, so callers must check before using it.
    if (semEcra_) return nullptr;
    return std::make_unique<JanelaEsperaEcra>(texto, limiteMs);
}

void ServicosPrograma::teclaEnviada(int, int) {}

QStringList ServicosPrograma::componentesEmFalta() { return frm07OCX::ComponentesDoSistema(); }
QStringList ServicosPrograma::falhasCarregar() { return frm07OCX::FalhasDoSistema(); }
