#include "print/ui/frm07WriteDoc.h"

#include "print/DestinoPagina.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/VisorRelatorio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

frm07WriteDoc::frm07WriteDoc(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm07WriteDoc"));
    setWindowTitle(QStringLiteral("Pré-Visualização de Documentos"));
    // Fixed, without a close, minimise or maximise key: the user cannot close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    arv_ = new report::VisorRelatorio(this);
    arv_->setObjectName(QStringLiteral("arv"));
    l->addWidget(arv_);
    setFixedSize(462, 28 + 4);
}

QString frm07WriteDoc::Ficheiro() const
{
    if (corrido_) return escrito_;
    // A name that cannot be made titles the window blank; the run says why.
    const platform::ResultadoDe<QString> nome = DestinoPagina::FicheiroPdf(base_, PastaPosto, Modelo);
    return nome ? nome.valor() : QString();
}

void frm07WriteDoc::MostraTitulo() { setWindowTitle(QStringLiteral("Criar: ") + Ficheiro()); }

void frm07WriteDoc::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Resposta = true;
    Mensagem.clear();
    MostraTitulo();
    QTimer::singleShot(10, this, &frm07WriteDoc::RunReport);
}

void frm07WriteDoc::RunReport()
{
    if (corrido_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pages are laid out already: the viewer shows them while the file is written.
    if (ObjRpt && ObjRpt->PageCount() > 0) {
        arv_->setReportSource(const_cast<report::Relatorio*>(ObjRpt));
        arv_->setZoom(75);
    }
    const DestinoPagina::EscritaPdf r = DestinoPagina::EscrevePdf(ObjRpt, base_, PastaPosto, Modelo);
    escrito_ = r.ficheiro;
    Resposta = r.resposta;
    Mensagem = r.mensagem;
    corrido_ = true;
    arv_->setReportSource(nullptr);
    QApplication::restoreOverrideCursor();
    // Hiding ends the job's modal show.
    done(Resposta ? QDialog::Accepted : QDialog::Rejected);
}

void frm07WriteDoc::closeEvent(QCloseEvent* e)
{
    if (!corrido_) e->ignore();
    else QDialog::closeEvent(e);
}

void frm07WriteDoc::keyPressEvent(QKeyEvent* e)
{
    // No key ends it early (Esc would reject the dialog before the file is written).
    e->ignore();
}
