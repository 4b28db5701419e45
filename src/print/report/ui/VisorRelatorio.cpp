/*
 * Shows one page of a report at a time in a scroll area, next to a tree of its contents. A new
 * report, page or zoom, and a resize while a fitted mode is on, all end in actualiza, which hands
 * the page number and scale to the sheet; the sheet then draws itself from the report. Control and
 * sheet both keep a plain pointer to the report, so it must stay alive until setReportSource
 * replaces it. Pages count from 0 here, while the contents entries count from 1.
 */
#include "print/report/ui/VisorRelatorio.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/ImpressaoRelatorio.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>

namespace report {

// One page drawn from its record, scaled from twips to the screen.
class FolhaVisor : public QWidget {
public:
    explicit FolhaVisor(QWidget* parent) : QWidget(parent) {}
    const Relatorio* rel = nullptr;
    int pagina = 0;
    double escala = 1;
    QSize sizeHint() const override
    {
        // At 15 twips a pixel, an A4 width of 11906 twips at 75 % gives 11906 / 15 * 0.75, about
        // 595 pixels.
        if (!rel) return {1, 1};
        return (rel->tamanhoPapel() / 15.0 * escala).toSize().expandedTo({1, 1});
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // A report without pages still has pagina at 0, so the count is checked too and the sheet
        // stays white.
        if (!rel || pagina < 0 || pagina >= rel->PageCount()) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The same factor as in sizeHint: change both together, or the drawing no longer fills the
        // sheet.
        p.scale(escala / 15.0, escala / 15.0);
        SaidaRelatorio::DesenhaPagina(*rel, pagina, p);
    }
};

VisorRelatorio::VisorRelatorio(QWidget* parent) : QWidget(parent)
{
    folha_ = new FolhaVisor(this);
    rolo_ = new QScrollArea(this);
    rolo_->setObjectName(QStringLiteral("paginas"));
    rolo_->setWidget(folha_);
    rolo_->setAlignment(Qt::AlignHCenter);
    rolo_->setBackgroundRole(QPalette::Dark);
    rolo_->setFocusPolicy(Qt::StrongFocus);
    indice_ = new QTreeWidget(this);
    indice_->setObjectName(QStringLiteral("conteudos"));
    indice_->setHeaderHidden(true);
    indice_->setVisible(false);
    divisor_ = new QSplitter(this);
    divisor_->addWidget(indice_);
    divisor_->addWidget(rolo_);
    divisor_->setStretchFactor(1, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(divisor_);
    setFocusProxy(rolo_);
    // Page width and whole page follow the visible room, which the scroll area knows last.
    rolo_->viewport()->installEventFilter(this);
    connect(indice_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { setCurrentPage(i->data(0, Qt::UserRole).toInt() - 1); });
}

// QPrinter is not a QObject, so no parent deletes it.
VisorRelatorio::~VisorRelatorio() { delete impressora_; }

void VisorRelatorio::setReportSource(Relatorio* rel)
{
    rel_ = rel;
    folha_->rel = rel;
    // Reset directly, since setCurrentPage is silent when the page was already 0; the PaginaMudou
    // at the end tells listeners in either case.
    pagina_ = 0;
    erro_.clear();
    if (rel_ && rel_->PageCount() == 0) {
        QProgressDialog progresso(QStringLiteral("A preparar o relatório..."), QStringLiteral("Cancelar"), 0, 0, this);
        progresso.setWindowModality(Qt::WindowModal);
        progresso.setMinimumDuration(300);
        QElapsedTimer relogio; // the window shows once the work outlasts the minimum
        relogio.start();
        auto anterior = rel_->AoPaginar;
        // The hook refers to locals of this method, so the earlier one must be put back before
        // returning. A false answer asks the run to stop, and the earlier hook can ask for that as
        // well.
        rel_->AoPaginar = [&](int p) {
            progresso.setLabelText(QStringLiteral("A preparar o relatório: página %1").arg(p));
            if (!progresso.isVisible() && relogio.elapsed() >= progresso.minimumDuration()) progresso.show();
            // Run holds up the event loop; the click on Cancelar is only noticed through this
            // call.
            QCoreApplication::processEvents();
            return !progresso.wasCanceled() && (!anterior || anterior(p));
        };
        // A failure without a text is taken as a cancelled run.
        if (const platform::Resultado r = rel_->Run(); !r) erro_ = r.texto().isEmpty() ? QStringLiteral("Relatório cancelado") : r.paraRegisto();
        rel_->AoPaginar = anterior;
    }
    enchIndice();
    actualiza();
    emit CarregamentoTerminado();
    emit PaginaMudou();
}

void VisorRelatorio::enchIndice()
{
    indice_->clear();
    if (!rel_) return;
    // Each entry is a path of level names, walked from the root and reusing nodes of the same
    // text. Paths A/B on page 2 and A/C on page 5 give one A with two children; A keeps page 2,
    // from the entry that created it.
    for (const EntradaIndice& e : rel_->TOC()) {
        QTreeWidgetItem* pai = nullptr;
        for (const QString& nivel : e.niveis) {
            QTreeWidgetItem* achado = nullptr;
            const int n = pai ? pai->childCount() : indice_->topLevelItemCount();
            for (int i = 0; i < n && !achado; ++i) {
                QTreeWidgetItem* c = pai ? pai->child(i) : indice_->topLevelItem(i);
                if (c->text(0) == nivel) achado = c;
            }
            if (!achado) {
                achado = pai ? new QTreeWidgetItem(pai, {nivel}) : new QTreeWidgetItem(indice_, {nivel});
                achado->setData(0, Qt::UserRole, e.pagina);
            }
            pai = achado;
        }
    }
    indice_->expandAll();
}

QWidget* VisorRelatorio::Folha() const { return folha_; }
QWidget* VisorRelatorio::Area() const { return rolo_->viewport(); }

int VisorRelatorio::PagesCount() const { return rel_ ? rel_->PageCount() : 0; }

void VisorRelatorio::setZoom(int z)
{
    zoom_ = z;
    actualiza();
}

double VisorRelatorio::Escala() const
{
    if (!rel_) return 1;
    const QSizeF papel = rel_->tamanhoPapel() / 15.0;
    // The 4 pixels leave a little slack around a fitted page. A very small viewport can make this
    // negative, which the 0.05 floor below absorbs.
    const QSize area = rolo_->viewport()->size() - QSize(4, 4);
    if (zoom_ == -1 || zoom_ == -2) {
        double e = area.width() / std::max(1.0, papel.width());
        if (zoom_ == -2) e = std::min(e, area.height() / std::max(1.0, papel.height()));
        return std::max(0.05, e);
    }
    return std::max(1, zoom_) / 100.0;
}

void VisorRelatorio::setCurrentPage(int i)
{
    const int n = PagesCount();
    // Without pages the upper bound would be -1, which std::clamp does not allow, hence the
    // separate case.
    const int novo = n == 0 ? 0 : std::clamp(i, 0, n - 1);
    if (novo == pagina_) return;
    pagina_ = novo;
    actualiza();
    emit PaginaMudou();
}

bool VisorRelatorio::ContentsVisible() const { return !indice_->isHidden(); }
void VisorRelatorio::setContentsVisible(bool v) { indice_->setVisible(v); }

QPrinter& VisorRelatorio::Printer()
{
    if (!impressora_) impressora_ = new QPrinter(QPrinter::HighResolution);
    // Applied at each call, so the report's orientation replaces one set on this printer earlier.
    if (UseSourcePrinter && rel_) impressora_->setPageOrientation(rel_->Orientation);
    return *impressora_;
}

platform::Resultado VisorRelatorio::PrintReport(bool prompt, const QString& fila)
{
    if (!rel_ || rel_->PageCount() == 0) return {};
    platform::Resultado r = ImprimeRelatorio(*rel_, fila, prompt, this);
    // Printing may have put the print rules' messages on the pages.
    actualiza();
    return r;
}

void VisorRelatorio::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (zoom_ < 0) actualiza();
}

bool VisorRelatorio::eventFilter(QObject* o, QEvent* e)
{
    // The viewport can change size while the control does not, as when the contents pane opens or
    // the splitter moves. The event is only observed and still reaches the viewport.
    if (o == rolo_->viewport() && e->type() == QEvent::Resize && zoom_ < 0) actualiza();
    return QWidget::eventFilter(o, e);
}

void VisorRelatorio::actualiza()
{
    folha_->pagina = pagina_;
    folha_->escala = Escala();
    // The scale must be set first, because sizeHint reads it. The update that follows repaints
    // even when the size stays the same, as between two pages at one zoom.
    folha_->resize(folha_->sizeHint());
    folha_->update();
}

} // namespace report
