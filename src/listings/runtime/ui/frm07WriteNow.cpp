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
        if (Resposta) constroiMapa();
        else done(QDialog::Rejected);
    });
}

frm07WriteNow::~frm07WriteNow() = default;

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
            Mensagem = propria_->lastError();
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM"), propria_->lastErrorNumber(), Mensagem);
            QApplication::restoreOverrideCursor();
            return;
        }
        AdoCn = propria_.get();
    }
    run_ = std::make_unique<listagens::RelatorioListagem>();
    QString erro;
    Resposta = run_->Carregar(ListagemLayout, NumeroListagem, erro);
    if (!Resposta) {
        setWindowTitle(QStringLiteral("ERRO"));
        Mensagem = erro;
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
    QString erro;
    correndo_ = true;
    const bool ok = r.Executar(*AdoCn, Parametros, false, {}, erro);
    correndo_ = false;
    QApplication::restoreOverrideCursor();
    if (!ok) {
        Mensagem = cancelar_ ? QStringLiteral("Cancelado pelo utilizador.") : erro;
        if (!cancelar_) {
            DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), -1, erro);
            return; // stays until its user closes it
        }
        done(QDialog::Rejected);
        return;
    }
    if (r.Mapa.ErroPreparacao()) Mensagem = QStringLiteral("O script da listagem assinalou erros.");
    if (!listagens::GravaPdfListagem(r.Mapa.Relatorio(), Ficheiro, erro)) {
        Mensagem = erro;
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A GRAVAR O FICHEIRO PDF"), -1, erro);
    } else Gravado = true;
    done(Gravado ? QDialog::Accepted : QDialog::Rejected);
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
