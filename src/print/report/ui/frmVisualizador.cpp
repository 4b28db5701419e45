/*
 * Puts a bar of controls over a VisorRelatorio and keeps the two in step. CorreEMostra is the way
 * in that lays the report out first, behind a progress window, and opens the dialog only if that
 * succeeds. The viewer holds the current page and scale: buttons, keys and search go through
 * irPara or the zoom list, and the boxes are then refreshed with their signals blocked so that
 * they do not call back. Pages count from 1 in this window and from 0 in the viewer. The report is
 * held by reference and must outlive the dialog.
 */
#include "print/report/ui/frmVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "exchange/ui/frm07Export.h"
#include "print/report/ui/ImpressaoRelatorio.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "base/DialogService.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QProgressDialog>
#include <QCoreApplication>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>

namespace report {

frmVisualizador::frmVisualizador(Relatorio& rel, QWidget* parent) : QDialog(parent), rel_(rel)
{
    setWindowTitle(rel.Title.isEmpty() ? QStringLiteral("Pré-visualização") : rel.Title);
    auto* topo = new QHBoxLayout;
    // Each call also appends the button to the bar, so the order of the calls is the order on
    // screen. NoFocus leaves the keyboard focus where it was when a button is clicked.
    auto botao = [&](const QString& texto, const QString& nome) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setObjectName(nome);
        b->setMinimumHeight(32);
        b->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(b);
        return b;
    };
    botaoIndice_ = botao(QStringLiteral("Índice"), QStringLiteral("btnIndice"));
    botaoIndice_->setCheckable(true);
    auto* imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"));
    auto* exportar = botao(QStringLiteral("Exportar"), QStringLiteral("btnExportar"));
    auto* menu = new QMenu(exportar);
    for (auto [texto, tipo] : {std::pair{"PDF", "PDF"}, {"HTML", "HTML"}, {"RTF", "RTF"}, {"Excel", "EXCEL"}, {"Texto (;)", "TXT"},
                               {"Texto", "TXT2"}}) {
        const QString t = QString::fromLatin1(tipo);
        menu->addAction(QString::fromLatin1(texto), this, [this, t] { escolheExportacao(t); });
    }
    exportar->setMenu(menu);
    exportar->setPopupMode(QToolButton::InstantPopup);
    auto* primeira = botao(QStringLiteral("|<"), QStringLiteral("btnPrimeira"));
    auto* anterior = botao(QStringLiteral("<"), QStringLiteral("btnAnterior"));
    numero_ = new QSpinBox(this);
    numero_->setObjectName(QStringLiteral("numPagina"));
    // The range and the total below are read once, before the viewer receives the report, so the
    // report should already have its pages when the dialog is built.
    numero_->setRange(1, std::max(1, rel.PageCount()));
    topo->addWidget(numero_);
    total_ = new QLabel(QStringLiteral("de %1").arg(rel.PageCount()), this);
    topo->addWidget(total_);
    auto* seguinte = botao(QStringLiteral(">"), QStringLiteral("btnSeguinte"));
    auto* ultima = botao(QStringLiteral(">|"), QStringLiteral("btnUltima"));
    zoomCaixa_ = new QComboBox(this);
    zoomCaixa_->setObjectName(QStringLiteral("cmbZoom"));
    // passoZoom relies on these steps being in ascending order. The data is a factor (0.5 for 50
    // %), and the negative entries are the fitted modes.
    for (int z : {50, 75, 100, 125, 150, 200}) zoomCaixa_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    zoomCaixa_->addItem(QStringLiteral("Largura da página"), -1.0);
    zoomCaixa_->addItem(QStringLiteral("Página inteira"), -2.0);
    zoomCaixa_->setCurrentIndex(2);
    topo->addWidget(zoomCaixa_);
    procura_ = new QLineEdit(this);
    procura_->setObjectName(QStringLiteral("txtProcura"));
    procura_->setPlaceholderText(QStringLiteral("Procurar"));
    procura_->setMinimumWidth(60);
    topo->addWidget(procura_, 1);
    auto* procurar = botao(QStringLiteral("Procurar"), QStringLiteral("btnProcurar"));
    auto* fechar = botao(QStringLiteral("Fechar"), QStringLiteral("btnFechar"));

    visor_ = new VisorRelatorio(this);
    visor_->setObjectName(QStringLiteral("arv"));
    // PaginaMudou is not connected yet, so the signals sent here do not reach the window; the
    // actualiza at the end of the constructor sets the page box.
    visor_->setReportSource(&rel);
    visor_->setZoom(100);
    visor_->Contents()->setObjectName(QStringLiteral("arvIndice"));
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(topo);
    todo->addWidget(visor_, 1);

    connect(botaoIndice_, &QToolButton::toggled, visor_, &VisorRelatorio::setContentsVisible);
    connect(visor_, &VisorRelatorio::PaginaMudou, this, &frmVisualizador::actualiza);
    connect(imprimir, &QToolButton::clicked, this, &frmVisualizador::imprime);
    connect(primeira, &QToolButton::clicked, this, [this] { irPara(1); });
    connect(anterior, &QToolButton::clicked, this, [this] { irPara(pagina() - 1); });
    connect(seguinte, &QToolButton::clicked, this, [this] { irPara(pagina() + 1); });
    connect(ultima, &QToolButton::clicked, this, [this] { irPara(rel_.PageCount()); });
    connect(numero_, &QSpinBox::valueChanged, this, [this](int n) { irPara(n); });
    connect(zoomCaixa_, &QComboBox::currentIndexChanged, this, [this](int i) { setZoom(zoomCaixa_->itemData(i).toDouble()); });
    connect(procurar, &QToolButton::clicked, this, [this] { procura(procura_->text()); });
    connect(procura_, &QLineEdit::returnPressed, this, [this] { procura(procura_->text()); });
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);
    // Must come after the last control is created, since findChildren sees only what exists now.
    // It also covers the viewer's inner widgets.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    numero_->setFocusPolicy(Qt::ClickFocus);
    zoomCaixa_->setFocusPolicy(Qt::ClickFocus);
    // Opens at a size that shows a page: the screen's, less a margin, at most.
    QScreen* ecra = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize disponivel = ecra ? ecra->availableGeometry().size() * 0.95 : QSize(1024, 768);
    const QSize inicial = tamanhoInicial(disponivel);
    resize(inicial);
    // The size at which the page fits at 100 %. An A4 page is about 794 x 1123 pixels, so 834 x
    // 1213 here. With 1824 x 988 available the window opens at 834 x 988, too low, and goes to
    // whole page; with a height of 570 it would go to page width. The zoom list is already
    // connected, so choosing the entry applies the zoom.
    const QSize inteira = (rel.tamanhoPapel() / 15.0).toSize() + QSize(40, 90);
    // 100 % when the page fits whole; else the whole page on a tall enough screen, or its width.
    if (inicial.width() < inteira.width() || inicial.height() < inteira.height())
        zoomCaixa_->setCurrentIndex(zoomCaixa_->findData(inicial.height() >= 600 ? -2.0 : -1.0));
    visor_->setFocus();
    actualiza();
}

bool frmVisualizador::CorreEMostra(Relatorio& rel, QWidget* parent)
{
    QProgressDialog progresso(QStringLiteral("A preparar o relatório..."), QStringLiteral("Cancelar"), 0, 0, parent);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(300);
    QElapsedTimer relogio; // the window shows once the work outlasts the minimum
    relogio.start();
    auto anterior = rel.AoPaginar;
    // Called as pages are made; it keeps the progress window alive and answers false to stop the
    // run. It refers to locals, so the earlier hook is restored as soon as Run returns.
    rel.AoPaginar = [&](int p) {
        progresso.setLabelText(QStringLiteral("A preparar o relatório: página %1").arg(p));
        if (!progresso.isVisible() && relogio.elapsed() >= progresso.minimumDuration()) progresso.show();
        QCoreApplication::processEvents();
        return !progresso.wasCanceled() && (!anterior || anterior(p));
    };
    const platform::Resultado corrida = rel.Run();
    rel.AoPaginar = anterior;
    const bool cancelado = progresso.wasCanceled(); // closing the window counts as cancelling
    // reset clears the cancelled flag, which is why it was read just before. It also stops the
    // pending timer that could still bring the progress window up.
    progresso.reset();
    progresso.hide();
    if (!corrida) {
        // A run the user cancelled ends without a message; other failures are shown. Both answer
        // false.
        if (!cancelado) base::dialogs().showError(corrida.paraRegisto(), 0, {});
        return false;
    }
    frmVisualizador v(rel, parent);
    // Blocks until the viewer is closed; true means that it was shown, whatever was done in it.
    v.exec();
    return true;
}

int frmVisualizador::pagina() const { return visor_->CurrentPage() + 1; }

QTreeWidget* frmVisualizador::indice() const { return visor_->Contents(); }

void frmVisualizador::irPara(int n)
{
    if (rel_.PageCount() == 0) return;
    n = std::clamp(n, 1, rel_.PageCount());
    // Both must agree before returning early: if the page is right but the box shows another
    // number, actualiza still has to correct the box.
    if (n == pagina() && numero_->value() == n) return;
    visor_->setCurrentPage(n - 1);
    actualiza();
}

// The scale actually drawn, so a fitted mode gives its computed factor and not -1 or -2.
double frmVisualizador::zoom() const { return visor_->Escala(); }

// Takes a factor: 1.5 becomes 150 %, and 5 is held at 400 %. A value that is not in the list, such
// as 1.1, is applied but leaves the list's choice as it was.
void frmVisualizador::setZoom(double z)
{
    // -1 fits the page's width, -2 the whole page.
    if (z == -1.0 || z == -2.0) visor_->setZoom(int(z));
    else visor_->setZoom(int(std::lround(std::clamp(z, 0.25, 4.0) * 100)));
    // Selecting the entry would otherwise call this method again through currentIndexChanged.
    const QSignalBlocker b(zoomCaixa_);
    const int i = zoomCaixa_->findData(z);
    if (i >= 0) zoomCaixa_->setCurrentIndex(i);
    actualiza();
}

void frmVisualizador::actualiza()
{
    // Without the blocker, setValue would come back through valueChanged and irPara.
    const QSignalBlocker b(numero_);
    numero_->setValue(pagina());
}

// Answers the page found, from 1, or 0 for blank text, no pages or no match. The text is compared
// cell by cell, ignoring case, so words split between two cells do not match.
int frmVisualizador::procura(const QString& texto)
{
    const QString t = texto.trimmed();
    const int n = rel_.PageCount();
    if (t.isEmpty() || n == 0) return 0;
    for (int k = 1; k <= n; ++k) {
        // Starts after the current page and wraps round, with the current page last. On page 4 of
        // 5 the order is 5, 1, 2, 3, 4, so repeating the search moves on to the next page with a
        // match.
        const int p = (visor_->CurrentPage() + k) % n;
        for (const auto& l : Exportacao::Linhas(rel_, p))
            for (const auto& c : l.celulas)
                if (c.texto.contains(t, Qt::CaseInsensitive)) {
                    irPara(p + 1);
                    return p + 1;
                }
    }
    base::dialogs().showInfo(QStringLiteral("\"%1\" não foi encontrado").arg(t), 64, windowTitle());
    return 0;
}

// The type names here are lower case, with xlsx for Excel, and differ from the keys of the export
// menu; another name is refused with a message. Answers whether the file was written.
bool frmVisualizador::exporta(const QString& tipo, const QString& ficheiro)
{
    platform::Resultado r;
    if (tipo == u"pdf") r = SaidaRelatorio::GravaPdf(rel_, ficheiro);
    else if (tipo == u"html") r = Exportacao::Html(rel_, ficheiro);
    else if (tipo == u"rtf") r = Exportacao::Rtf(rel_, ficheiro);
    else if (tipo == u"xlsx") r = Exportacao::Excel(rel_, ficheiro);
    else if (tipo == u"txt") r = Exportacao::Texto(rel_, ficheiro);
    else r = platform::Resultado::recusada(QStringLiteral("Exportação desconhecida: %1").arg(tipo));
    // The whole message, the system's words in brackets, as the error box showed it.
    if (!r) base::dialogs().showError(r.textoMotor().isEmpty() ? r.texto() : r.textoMotor(), 0, {});
    return r.ok();
}

void frmVisualizador::escolheExportacao(const QString& tipo)
{
    frm07Export e(this);
    e.Folhas = &rel_;
    e.PagActual = pagina();
    e.TipoExport = tipo;
    QString nome = rel_.Title;
    // The title becomes a file name, so "Vendas 01/02" is proposed as "Vendas 01_02".
    for (QChar c : {u'&', u'/', u'*', u'<', u'>'}) nome.replace(c, u'_');
    e.NomeFicheiro = nome;
    e.Mostra();
}

void frmVisualizador::imprime()
{
    if (const platform::Resultado r = visor_->PrintReport(true); !r) base::dialogs().showError(r.paraRegisto(), 0, {});
}

// Drawn at 83 %, a step up chooses 100 % and a step down 75 %. Going up, the first larger entry
// ends the loop; going down, the last smaller one stays. Beyond either end nothing is chosen and
// the zoom stays.
void frmVisualizador::passoZoom(int sentido)
{
    // The next step of the list from the scale drawn now (a fitted page has one too).
    const double agora = visor_->Escala();
    int escolhido = -1;
    for (int i = 0; i < zoomCaixa_->count(); ++i) {
        const double z = zoomCaixa_->itemData(i).toDouble();
        if (z <= 0) continue;
        // The small tolerance keeps rounding in the drawn scale from selecting the step already in
        // use.
        if (sentido > 0 && z > agora + 1e-6) {
            escolhido = i;
            break;
        }
        if (sentido < 0 && z < agora - 1e-6) escolhido = i;
    }
    if (escolhido >= 0) zoomCaixa_->setCurrentIndex(escolhido);
}

// True means the key is used up, even when the page could not move, as with PgDn on the last page.
// Home and End stay with the search box while it has the focus, to move its cursor.
bool frmVisualizador::tecla(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown: irPara(pagina() + 1); return true;
    case Qt::Key_PageUp: irPara(pagina() - 1); return true;
    case Qt::Key_Home: if (!procura_->hasFocus()) { irPara(1); return true; } break;
    case Qt::Key_End: if (!procura_->hasFocus()) { irPara(rel_.PageCount()); return true; } break;
    case Qt::Key_F3: procura(procura_->text()); return true;
    case Qt::Key_F: if (ctrl) { procura_->setFocus(); procura_->selectAll(); return true; } break;
    // On many keyboards the plus key without Shift arrives as "=", so both are accepted.
    case Qt::Key_Plus: case Qt::Key_Equal: if (ctrl) { passoZoom(1); return true; } break;
    case Qt::Key_Minus: if (ctrl) { passoZoom(-1); return true; } break;
    default: break;
    }
    return false;
}

void frmVisualizador::keyPressEvent(QKeyEvent* e)
{
    // Serves keys that reach the dialog itself, which the filter on its children does not see; the
    // rest, such as Esc, keep the dialog's own handling.
    if (!tecla(e)) QDialog::keyPressEvent(e);
}

bool frmVisualizador::eventFilter(QObject* o, QEvent* e)
{
    // The window's keys wherever the focus is: the page's scroll area and the page box would
    // take PgUp/PgDown for themselves.
    if (e->type() == QEvent::KeyPress && tecla(static_cast<QKeyEvent*>(e))) return true;
    return QDialog::eventFilter(o, e);
}

QSize frmVisualizador::tamanhoInicial(const QSize& disponivel) const
{
    // A whole page at 100 % when the screen holds it; else as much as the screen gives, the
    // page fitted to the width.
    const QSize pagina = (rel_.tamanhoPapel() / 15.0).toSize();
    const QSize resto(40, 90); // the bar above and the window's margins
    // Width and height are limited separately, so a tall page on a low screen keeps its full
    // width.
    return (pagina + resto).boundedTo(disponivel);
}

QWidget* frmVisualizador::folha() const { return visor_->Folha(); }

} // namespace report
