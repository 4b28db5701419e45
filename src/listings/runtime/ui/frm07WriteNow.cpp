#include "listings/runtime/ui/frm07WriteNow.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/LigacaoPrincipal.h"
#include "listings/runtime/RelatorioListagem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

frm07WriteNow::frm07WriteNow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Pré-Visualização de Mapas"));
    setFixedSize(7590 / 15, 315 / 15 + 8);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    barra = new QProgressBar;
    barra->setRange(0, 1);
    barra->setValue(0);
    l->addWidget(barra);
    TimerAuto = new QTimer(this);
    TimerAuto->setSingleShot(true);
    TimerAuto->setInterval(10);
    connect(TimerAuto, &QTimer::timeout, this, [this] {
        TimerAuto->stop();
        if (lida_) constroiMapa();
        else done(QDialog::Rejected);
    });
}

frm07WriteNow::~frm07WriteNow() = default;

platform::Resultado frm07WriteNow::Grava()
{
    // Closed before anything was written: the operator's.
    gravacao_ = platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("O ficheiro %1 não foi gravado.").arg(Ficheiro));
    exec();
    return gravacao_;
}

void frm07WriteNow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (carregado_) return;
    carregado_ = true;
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    carregaDefinicao();
    TimerAuto->start();
}

void frm07WriteNow::carregaDefinicao()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        if (!propria_->Open(db::ligacaoPrincipal())) {
            gravacao_ = platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM"), propria_->lastError());
            DV2004RotinasBase::MostraErro(gravacao_.texto(), propria_->lastErrorNumber(), gravacao_.textoMotor());
            QApplication::restoreOverrideCursor();
            return;
        }
        AdoCn = propria_.get();
    }
    run_ = std::make_unique<listagens::RelatorioListagem>();
    const platform::Resultado lida = run_->Carregar(ListagemLayout, NumeroListagem);
    lida_ = lida.ok();
    if (!lida_) {
        setWindowTitle(QStringLiteral("ERRO"));
        gravacao_ = lida;
    } else setWindowTitle(run_->Definicao.Propriedades.Titulo);
    QApplication::restoreOverrideCursor();
}

void frm07WriteNow::passo(int valor)
{
    // The bar stays within its range whatever the steps say.
    if (valor > barra->maximum()) barra->setMaximum(valor);
    barra->setValue(valor);
}

void frm07WriteNow::constroiMapa()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    listagens::RelatorioListagem& r = *run_;
    r.Processador.OnOpenBarra = [this](qint32 maximo) {
        barra->setRange(0, maximo > 0 ? maximo : 1);
        barra->setValue(0);
        barra->show();
    };
    r.Processador.OnGoBarra = [this](qint32 v) { passo(barra->value() + v); };
    r.Processador.PedidoCancelar = [this] {
        QCoreApplication::processEvents();
        return cancelar_;
    };
    r.AoPaginar = [this](int pagina) {
        passo(pagina);
        QCoreApplication::processEvents();
        return !cancelar_;
    };
    correndo_ = true;
    const platform::Resultado feito = r.Executar(*AdoCn, Parametros, false, {});
    correndo_ = false;
    QApplication::restoreOverrideCursor();
    if (!feito) {
        if (!cancelar_) {
            gravacao_ = feito;
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), -1, feito.paraRegisto());
            return; // stays until its user closes it
        }
        gravacao_ = platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("Cancelado pelo utilizador."));
        done(QDialog::Rejected);
        return;
    }
    gravacao_ = listagens::GravaPdfListagem(r.Mapa.Relatorio(), Ficheiro);
    if (!gravacao_) DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF"), -1, gravacao_.paraRegisto());
    done(gravacao_ ? QDialog::Accepted : QDialog::Rejected);
}

void frm07WriteNow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return; // swallowed
    if (e->key() == Qt::Key_Escape) {
        if (correndo_) cancelar_ = true;
        else reject();
        return;
    }
    QDialog::keyPressEvent(e);
}
