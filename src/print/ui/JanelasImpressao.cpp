#include "print/ui/JanelasImpressao.h"
#include "base/Servicos.h"
#include "print/AvisosImpressao.h"
#include "print/ClsImprimir.h"
#include "print/clsImpCC.h"
#include "print/clsImpDos.h"
#include "ui/frm2004Barra.h"
#include "print/report/Relatorio.h"
#include "print/report/ui/frm2004ArVerModal.h"
#include "print/report/ui/frmVisualizador.h"
#include "print/DestinoPagina.h"
#include "print/ui/frm07VerPDF.h"
#include "print/ui/frm07WriteDoc.h"
#include "print/ui/frmProgressoImpressao.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>

#include <algorithm>
#include <memory>

namespace JanelasImpressao {

void Liga(QWidget* dono)
{
    QPointer<QWidget> owner(dono);
    imprimir().MostraRelatorio = [owner](std::shared_ptr<report::Relatorio> layout, bool modal) {
        if (modal) {
            // The modal document viewer: the job waits until it closes, then lets the layout go.
            frm2004ArVerModal v(owner);
            v.RunReport(*layout, layout);
            base::servicos().executaJanela(v);
            return;
        }
        // Asked from a modal window (the document list), it opens over that window, modal in its
        // turn: a touch screen without a window manager would leave it behind, out of reach.
        QWidget* modalAberta = QApplication::activeModalWidget();
        auto* v = new report::frmVisualizador(*layout, modalAberta ? modalAberta : owner.data());
        v->setObjectName(QStringLiteral("frm2004ArPreview"));
        v->setAttribute(Qt::WA_DeleteOnClose);
        if (modalAberta) v->setWindowModality(Qt::ApplicationModal);
        // The window keeps the layout, whose pages it shows, for as long as it is open.
        QObject::connect(v, &QObject::destroyed, [layout]() mutable { layout.reset(); });
        v->show();
    };
    // A window for each run, made at its first step and closed when the run ends.
    auto progresso = std::make_shared<QPointer<frmProgressoImpressao>>();
    imprimir().Progresso = [owner, progresso](const QString& titulo, int valor, int maximo) {
        if (!*progresso) *progresso = new frmProgressoImpressao(owner);
        return (*progresso)->Passo(titulo, valor, maximo);
    };
    imprimir().FimProgresso = [progresso] {
        if (*progresso) delete progresso->data();
    };
    auto mostraPdf = [owner](const ClsImprimir::PedidoPdf& p) {
        // Asked from a modal window (the document list): the viewer goes over it, and that
        // window waits for it, or it would open behind where no touch reaches it.
        QWidget* modal = QApplication::activeModalWidget();
        auto* v = new frm07VerPDF(modal ? modal : owner.data());
        if (modal) v->setWindowModality(Qt::ApplicationModal);
        v->setAttribute(Qt::WA_DeleteOnClose);
        v->MsgDocID = p.docId;
        v->MsgTab = p.tab;
        v->AdoCn = p.cn;
        v->MsgPersonalizada = p.personalizado;
        v->MyFile = p.ficheiro;
        v->MsgTO = p.para;
        v->MsgCC = p.cc;
        v->MsgBCC = p.bcc;
        v->Signed = p.assinado;
        // A file that cannot be read leaves the viewer empty; the panel still sends it.
        v->Abre();
        v->show();
    };
    imprimir().MostraPdf = mostraPdf;
    imprimir().EntreVias = impressao::EntreVias;
    clsImpDos::setPedeVia(impressao::ProximaVia);
    // Both jobs write their PDF files through the writer window, modal over the sale screen.
    DestinoPagina::Escritor() = [owner](const report::Relatorio& rel, const QString& base, const QString& pasta, const QString& modelo) {
        frm07WriteDoc w(owner);
        w.setFicheiro(base);
        w.ObjRpt = &rel;
        w.PastaPosto = pasta;
        w.Modelo = modelo;
        base::servicos().executaJanela(w);
        if (!w.Corrido()) w.RunReport(); // a show that returned at once still writes the file
        return DestinoPagina::EscritaPdf{w.Ficheiro(), w.Resposta, w.Mensagem};
    };
    // The current-account documents' job shows the same windows, and its own progress bar.
    clsImpCC& cc = impCC();
    cc.MostraRelatorio = imprimir().MostraRelatorio;
    cc.MostraPdf = mostraPdf;
    auto barra = std::make_shared<QPointer<frm2004Barra>>();
    cc.BarraProgresso.abre = [owner, barra](int maximo, int valor) {
        if (*barra) delete barra->data();
        auto* b = new frm2004Barra(owner);
        b->myCaption = QStringLiteral("PREPARAR IMPRESSÃO");
        b->setMaximo(maximo);
        b->barra->setValue(std::clamp(valor, 0, std::max(maximo, 0)));
        b->show();
        *barra = b;
    };
    cc.BarraProgresso.cresce = [barra](int mais) {
        if (*barra) (*barra)->setMaximo((*barra)->barra->maximum() + mais);
    };
    cc.BarraProgresso.avanca = [barra] {
        if (!*barra) return;
        (*barra)->Avanca(1);
        (*barra)->repaint();
    };
    cc.BarraProgresso.fecha = [barra] {
        if (*barra) delete barra->data();
    };
}

} // namespace JanelasImpressao
