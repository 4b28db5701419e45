/*
 * Wraps the report viewer in a toolbar, a zoom list, a page box, an export menu and a row of key
 * hints, and adapts them to the kind of window that hosts it. RunReport hands a report to the
 * viewer, whose signals come back to fill the page boxes and end the wait cursor. Toolbar clicks
 * go through ToolbarCommand, and keys reach TeclaPainel through an event filter on the whole
 * application. What the panel does not do itself is passed to the host by the Comando callback,
 * and PedeExportacao, when set, takes over the export menu.
 */
#include "print/report/ui/PainelVisualizador.h"
#include "base/DialogService.h"
#include "base/Servicos.h"
#include "platform/Val.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/VisorRelatorio.h"
#include "ui/DialogosFicheiro.h"
#include "widgets/cls2004Keyboard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace report {

namespace {

// One toolbar entry. Its chave becomes the button's object name, by which Botao finds it, and the
// command that ToolbarCommand receives, so renaming a key means changing both places.
struct BotaoBarra {
    const char* chave;
    // Tooltip in each kind of window (PainelVisualizador::Tipo's order); nullptr: that window
    // has no such button, "" a button without a tooltip.
    const char* dica[4];
    QStyle::StandardPixmap icone;
    const char* texto;
};

// Left to right. FILTRAR stands in a different place on the run screen and on the preview.
const BotaoBarra kBotoes[] = {
    {"CONTEUDOS", {"Conteúdo (On/Off)", "Ver Agrupamento (On/Off)", "Campos de Agrupamento (On/Off)", "Conteúdo (On/Off)"},
     QStyle::SP_FileDialogDetailedView, "Conteúdo"},
    {"FILTRAR", {nullptr, nullptr, "Mudar para Ecrã de Filtro", nullptr}, QStyle::SP_FileDialogBack, "Filtro"},
    {"IMPRIMIR", {nullptr, nullptr, "Imprimir Tudo", "Imprimir Tudo"}, QStyle::SP_DialogApplyButton, "Imprimir Tudo"},
    {"PRINT", {"Imprimir", "Imprimir", "Imprimir c/ Ecrã Páginas", "Imprimir com Selecção de Páginas"}, QStyle::SP_DialogSaveButton, "Imprimir"},
    {"SETUP", {"Configuar Página", nullptr, "Configuar Página", "Configuar Página"}, QStyle::SP_FileDialogInfoView, "Página"},
    {"ZOOM-", {"", "", "", ""}, QStyle::SP_ArrowDown, "-"},
    {"ZOOM+", {"", "", "", ""}, QStyle::SP_ArrowUp, "+"},
    {"ZOOM", {"", "", "", ""}, QStyle::SP_CustomBase, nullptr},
    {"FIRSTPAGE", {"1ª Página", "1ª Página", "1ª Página", "1ª Página"}, QStyle::SP_MediaSkipBackward, nullptr},
    {"PREVIEWPAGE", {"Página Anterior", "Página Anterior", "Página Anterior", "Página Anterior"}, QStyle::SP_MediaSeekBackward, nullptr},
    {"NUMPAG", {"", "", "", ""}, QStyle::SP_CustomBase, nullptr},
    {"NEXTPAGE", {"Página Seguinte", "Página Seguinte", "Página Seguinte", "Página Seguinte"}, QStyle::SP_MediaSeekForward, nullptr},
    {"LASTPAGE", {"Última Página", "Última Página", "Última Página", "Última Página"}, QStyle::SP_MediaSkipForward, nullptr},
    {"EXPORT", {"Exportar Documento", "Exportar Mapa", "Exportar Documento", "Exportar Documento"}, QStyle::SP_DriveFDIcon, "Exportar"},
    {"TECLADO", {nullptr, "", nullptr, nullptr}, QStyle::SP_ComputerIcon, "Teclado"},
    {"FILTRAR", {nullptr, "Voltar a Ecrã de Filtro", nullptr, nullptr}, QStyle::SP_FileDialogBack, "Filtro"},
    {"EMAIL", {nullptr, "", "", nullptr}, QStyle::SP_DialogYesButton, "Email"},
    {"ESCONDE", {nullptr, nullptr, nullptr, ""}, QStyle::SP_FileDialogListView, "Grelha"},
    {"ABOUT", {nullptr, nullptr, "Ajuda", nullptr}, QStyle::SP_MessageBoxInformation, "Sobre"},
    {"HELP", {"", "Ajuda", "", ""}, QStyle::SP_DialogHelpButton, "Ajuda"},
    {"SAIR", {"", "Fechar Ecrã de Trabalho", "Regressar a Filtro", ""}, QStyle::SP_DialogCloseButton, "Sair"},
};

// Positions matter: the constructor appends whole page and page width after these eight, as 8 and
// 9, and the function keys select rows 2, 3, 8 and 9 by number. A new step in the middle would
// shift them.
const char* const kZoom[] = {"800 %", "400 %", "200 %", "100 %", "75 %", "50 %", "25 %", "10 %"};

// Classic flags of the save dialog: read-only box hidden, ask before overwriting, explorer
// style, long file names.
constexpr long kFlagsGravar = 4 | 2 | 0x80000 | 0x200000;

} // namespace

// Builds the widgets first and connects them last, so that filling the zoom list and the page box
// sets off no zoom or page change before the viewer has a report.
PainelVisualizador::PainelVisualizador(Tipo tipo, QWidget* parent) : QWidget(parent), tipo_(tipo)
{
    const bool modal = tipo == Tipo::Modal;
    const int t = int(tipo);
    arv = new VisorRelatorio(this);
    arv->setObjectName(QStringLiteral("arv"));
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(20, 20));
    // The preview's sixteen keys fit its narrowest window: no grip, no room kept for one.
    Toolbar1->setMovable(false);
    ListZoom = new QComboBox(this);
    ListZoom->setObjectName(QStringLiteral("ListZoom"));
    ListZoom->setEditable(true);
    // Typed zooms are not added to the list, which keeps the two special rows at 8 and 9.
    ListZoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char* z : kZoom) ListZoom->addItem(QString::fromLatin1(z));
    // Where zoom is matched by text, this spelling must equal the one AplicaZoom compares with;
    // otherwise the row number decides and the spelling is free.
    ListZoom->addItem(zoomPorTexto() ? QStringLiteral("Pág.Inteira") : QStringLiteral("Pag.Inteira"));
    ListZoom->addItem(QStringLiteral("Larg.Página"));
    ListZoom->setCurrentIndex(4);
    auto* paginas = new QWidget(this);
    paginas->setObjectName(QStringLiteral("NUMPAG"));
    paginas->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the three boxes side by side, no gaps
    auto* lp = new QHBoxLayout(paginas);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->setSpacing(2);
    NumPag = new QLineEdit(QStringLiteral("1"), paginas);
    NumPag->setObjectName(QStringLiteral("NumPag"));
    PagDe = new QLineEdit(QStringLiteral("de"), paginas);
    PagDe->setObjectName(QStringLiteral("PagDe"));
    PagDe->setReadOnly(true);
    PagDe->setFrame(false);
    PagDe->setFocusPolicy(Qt::NoFocus);
    MaxPag = new QLineEdit(QStringLiteral("<Ler>"), paginas);
    MaxPag->setObjectName(QStringLiteral("MaxPag"));
    MaxPag->setReadOnly(true);
    MaxPag->setFocusPolicy(Qt::NoFocus);
    lp->addWidget(NumPag);
    lp->addWidget(PagDe);
    lp->addWidget(MaxPag);

    menuExportar_ = new QMenu(this);
    menuExportar_->setObjectName(QStringLiteral("MenuExportar"));
    auto entrada = [this](const char* texto, const char* chave) {
        QAction* a = menuExportar_->addAction(QString::fromUtf8(texto));
        const QString k = QString::fromLatin1(chave);
        a->setObjectName(k);
        connect(a, &QAction::triggered, this, [this, k] { ExportMenuCommand(k); });
    };
    // The object names given here are the keys ExportMenuCommand and ExportaFicheiro branch on;
    // the listing window gets no HTML or text entries.
    if (tipo != Tipo::Listagem) {
        entrada("Microsoft &Excel", "EXCEL");
        entrada("Formato &HTML", "HTML");
        entrada("Documento &PDF", "PDF");
        entrada("Documento RTF", "RTF");
        menuExportar_->addSeparator();
        entrada("Documento &Texto (;)", "TXT");
        entrada("Documento Te&xto Plano", "TXT2");
    } else {
        entrada("Exportar para PDF", "PDF");
        entrada("Exportar para Excel", "EXCEL");
        entrada("Exportar para RTF", "RTF");
    }

    for (const BotaoBarra& b : kBotoes) {
        const char* dica = b.dica[t];
        // A null tooltip skips the button, an empty one still makes it. FILTRAR is in the table
        // twice, but no window kind has a tooltip in both rows, so one button at most bears that
        // name.
        if (!dica) continue;
        const QString chave = QString::fromLatin1(b.chave);
        if (chave == u"ZOOM") {
            Toolbar1->addWidget(ListZoom);
            continue;
        }
        if (chave == u"NUMPAG") {
            Toolbar1->addWidget(paginas);
            continue;
        }
        if (chave == u"ZOOM-" || chave == u"FIRSTPAGE" || chave == u"EXPORT" || (chave == u"HELP" && tipo != Tipo::Previa))
            Toolbar1->addSeparator();
        auto* bt = new QToolButton(this);
        bt->setObjectName(chave);
        bt->setToolTip(QString::fromUtf8(dica));
        // A click leaves the keyboard focus where it was, so using a button does not by itself end
        // an edit in the page or zoom box.
        bt->setFocusPolicy(Qt::NoFocus);
        // The button images come from the button keys.
        bt->setIcon(style()->standardIcon(b.icone));
        if (b.texto && !modal) bt->setText(QString::fromUtf8(b.texto));
        else if (*dica) bt->setAccessibleName(QString::fromUtf8(dica)); // a picture only: named by its tooltip
        if (chave == u"EXPORT") {
            bt->setMenu(menuExportar_);
            // A touch anywhere on the key opens its menu: the key has no action of its own.
            bt->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(bt, &QToolButton::clicked, this, [this, chave] { ToolbarCommand(chave); });
        }
        Toolbar1->addWidget(bt);
    }

    StBarView = new QStatusBar(this);
    StBarView->setObjectName(QStringLiteral("StBarView"));
    StBarView->setSizeGripEnabled(false);
    QStringList paineis;
    if (zoomPorTexto())
        paineis = {QStringLiteral("F5 - Imprimir"), QStringLiteral("F4 - Maximizar/Restaurar"), QStringLiteral("F10 - Larg. Página"),
                   QStringLiteral("F3 - Conteúdo ON/OFF"), QStringLiteral("F11 - 200%"), QStringLiteral("F9 - 100%"),
                   QStringLiteral("F8 - Pág. Inteira")};
    else {
        paineis = {QStringLiteral("[F12] - Filtro/Ver "), QStringLiteral("[F10] - Largura de Página "), QStringLiteral("[F5] - Imprimir  "),
                   QStringLiteral("[F3] - Conteúdo ON/OFF "), QStringLiteral("[F11] - 200% "), QStringLiteral("[F9] - 100% "),
                   QStringLiteral("[F8] - Pág. Inteira ")};
        if (tipo == Tipo::Previa) paineis.insert(1, QStringLiteral("[F4] - Maximizar/Restaurar "));
    }
    // The hints in rows: as many a row as the bar's width holds whole.
    dicas_ = new QWidget(StBarView);
    // Its width is the bar's, never the hints' in one row: a narrow window takes more rows.
    dicas_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* grade = new QGridLayout(dicas_);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(0);
    for (const QString& p : paineis) {
        auto* l = new QLabel(p, dicas_);
        l->setToolTip(p);
        // The cell number is the count so far, which puts the hints in a single row for now;
        // arrumaDicas spreads them once the bar has a width.
        grade->addWidget(l, 0, grade->count());
    }
    StBarView->addWidget(dicas_, 1);

    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->setSpacing(0);
    todo->addWidget(Toolbar1);
    todo->addWidget(arv, 1);
    todo->addWidget(StBarView);

    connect(ListZoom, &QComboBox::activated, this, [this] { AplicaZoom(); });
    // In this mode a typed zoom is applied at each change of the text. In the other it waits for
    // the focus to leave the list, which eventFilter watches for.
    if (!zoomPorTexto()) connect(ListZoom, &QComboBox::editTextChanged, this, [this] { AplicaZoom(); });
    connect(NumPag, &QLineEdit::editingFinished, this, &PainelVisualizador::ValidaPagina);
    connect(arv, &VisorRelatorio::CarregamentoTerminado, this, &PainelVisualizador::carregamentoTerminado);
    connect(arv, &VisorRelatorio::PaginaMudou, this, &PainelVisualizador::mostraPagina);
    // Installed on the application, not on this widget, so the shortcuts work whichever control of
    // the window has the focus.
    qApp->installEventFilter(this);
    AjustarBarra();
}

// Takes off the filter set in the constructor before the child widgets are destroyed.
PainelVisualizador::~PainelVisualizador() { qApp->removeEventFilter(this); }

// Finds the largest number of columns whose widest hints, with the gaps between them, fit the bar,
// and refills the grid row by row. With hints 100, 80 and 120 wide and 260 available, three
// columns need 316 and two need 208, so the third hint starts a second row. One column is taken
// even if it does not fit.
void PainelVisualizador::arrumaDicas()
{
    auto* grade = static_cast<QGridLayout*>(dicas_->layout());
    QList<QLabel*> vistas;
    for (QLabel* l : dicas_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        grade->removeWidget(l);
        // isHidden is true just for hints hidden on their own account; isVisible would also be
        // false for the rest while the window is not shown yet. Hidden ones stay out of the grid
        // and leave no hole.
        if (!l->isHidden()) vistas << l;
    }
    const int largura = std::max(1, StBarView->width() - 16);
    const int n = int(vistas.size());
    int colunas = std::max(1, n);
    for (; colunas > 1; --colunas) {
        int total = (colunas - 1) * grade->horizontalSpacing();
        for (int c = 0; c < colunas; ++c) {
            int maior = 0;
            // Column c holds hints c, c + colunas, c + 2 * colunas and so on, the same order in
            // which the last loop places them.
            for (int i = c; i < n; i += colunas) maior = std::max(maior, vistas[i]->sizeHint().width());
            total += maior;
        }
        if (total <= largura) break;
    }
    for (int i = 0; i < n; ++i) grade->addWidget(vistas[i], i / colunas, i % colunas);
}

void PainelVisualizador::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    arrumaDicas();
}

void PainelVisualizador::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    arrumaDicas();
}

// Null when this kind of window has no such key. Searching the toolbar works because addWidget
// makes the button its child.
QToolButton* PainelVisualizador::Botao(const QString& chave) const { return Toolbar1->findChild<QToolButton*>(chave); }

// Goes through the toolbar's action, since Qt ties the visibility of a widget in a toolbar to that
// action and not to the widget's own show and hide. An absent key is ignored.
void PainelVisualizador::MostraBotao(const QString& chave, bool visivel)
{
    QToolButton* b = Botao(chave);
    for (QAction* a : Toolbar1->actions())
        if (b && Toolbar1->widgetForAction(a) == b) a->setVisible(visivel);
}

// Reads the action's flag and not the button's visibility, so a key still counts as kept while the
// whole panel is hidden, as when F12 is pressed on the filter screen.
bool PainelVisualizador::BotaoMantido(const QString& chave) const
{
    QToolButton* b = Botao(chave);
    for (QAction* a : Toolbar1->actions())
        if (b && Toolbar1->widgetForAction(a) == b) return a->isVisible();
    return false;
}

void PainelVisualizador::AjustarBarra()
{
    ListZoom->setFixedWidth(96);
    NumPag->setFixedWidth(32);
    PagDe->setFixedWidth(18);
    MaxPag->setFixedWidth(32);
}

// Keeps the report's address, not a copy: the report must outlive its display here. The wait
// cursor goes up before the viewer gets the report, so that it is there to be taken down however
// early the load ends.
void PainelVisualizador::RunReport(Relatorio& rel)
{
    rel_ = &rel;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    arv->setReportSource(&rel);
    arv->setZoom(75);
    // Row 9 is page width, which replaces the 75 set just before and is what the list then shows.
    SeleccionaZoom(9);
}

// Runs when the viewer reports the end of a load, be it complete, failed or cancelled. A cancelled
// load shows no error, and Carregado is emitted in each case.
void PainelVisualizador::carregamentoTerminado()
{
    MaxPag->setText(QString::number(arv->PagesCount()));
    // Override cursors are a stack, so one is taken off for the one RunReport put on; the test
    // covers loads that it did not start.
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    if (!arv->ErroCarregar().isEmpty() && arv->ErroCarregar() != u"Relatório cancelado")
        base::dialogs().showError(arv->ErroCarregar(), 0, {});
    emit Carregado();
}

// The viewer counts pages from 0 and the box from 1. Setting the text does not emit
// editingFinished, so ValidaPagina is not called back.
void PainelVisualizador::mostraPagina() { NumPag->setText(QString::number(arv->CurrentPage() + 1)); }

void PainelVisualizador::SeleccionaZoom(int indice)
{
    // Without the blocker, changing the row would also emit editTextChanged and apply the zoom
    // twice.
    const QSignalBlocker b(ListZoom);
    ListZoom->setCurrentIndex(indice);
    AplicaZoom();
}

// Turns the list's text into a zoom for the viewer: -2 is whole page, -1 page width, other values
// a percentage. The percentage is then read back, so the box shows what the viewer really uses.
void PainelVisualizador::AplicaZoom()
{
    const QString texto = ListZoom->currentText();
    int valor = 0;
    bool especial = false;
    if (zoomPorTexto()) {
        if (texto == u"Pág.Inteira") valor = -2, especial = true;
        else if (texto == u"Larg.Página") valor = -1, especial = true;
    } else {
        const int i = ListZoom->currentIndex();
        // The current row can stay at 9 while the user types "50" over its text, so the row counts
        // only if its text is still the one shown.
        const bool daLista = i >= 0 && ListZoom->itemText(i) == texto;
        if (daLista && i == 8) valor = -2, especial = true;
        else if (daLista && i == 9) valor = -1, especial = true;
    }
    if (!especial) {
        QString digitos = texto;
        for (QChar& c : digitos)
            if (c < u'0' || c > u'9') c = u' ';
        // Non-digits were made spaces and the first three characters count: "75 %" gives 75 and
        // "1200" gives 120. Empty text, 10 or less and more than 800, such as "999", all end as
        // 10.
        valor = int(platform::Val(digitos.left(3)));
        if (valor <= 10 || valor > 800) valor = 10;
    }
    arv->setZoom(valor);
    const int lido = arv->Zoom();
    // Both page-fit modes keep their words in the box instead of a number.
    if (lido != -1 && lido != -2) {
        const QSignalBlocker b(ListZoom);
        ListZoom->setEditText(QString::number(lido) + QStringLiteral(" %"));
    }
    if (!zoomPorTexto()) arv->setFocus();
}

// Steps by 10 with a floor of 10: from 15 it asks for 5 and, if the viewer accepts that, goes back
// up to 10. The text is written with signals blocked so that it is not applied again.
void PainelVisualizador::ZoomMenos()
{
    arv->setZoom(arv->Zoom() - 10);
    if (arv->Zoom() < 10) arv->setZoom(10);
    const QSignalBlocker b(ListZoom);
    ListZoom->setEditText(QString::number(arv->Zoom()) + QStringLiteral(" %"));
}

// The mirror of ZoomMenos, with a ceiling of 800: from 795 it asks for 805 and settles on 800.
void PainelVisualizador::ZoomMais()
{
    arv->setZoom(arv->Zoom() + 10);
    if (arv->Zoom() > 800) arv->setZoom(800);
    const QSignalBlocker b(ListZoom);
    ListZoom->setEditText(QString::number(arv->Zoom()) + QStringLiteral(" %"));
}

// Accepts a page from 1 to the number shown in MaxPag and sends everything else to page 1, not to
// the nearest page: 12 of 10 gives 1. Fractions are cut, so 3.7 is page 3.
void PainelVisualizador::ValidaPagina()
{
    const double lido = platform::Val(NumPag->text());
    const double maximo = platform::Val(MaxPag->text());
    // Values outside the 32-bit range become 0 before the cast, and so page 1; a huge double could
    // not be converted to an integer with a defined result.
    long long n = lido >= 2147483648.0 || lido < -2147483648.0 ? 0 : (long long)lido;
    if (n <= 0 || double(n) > maximo) n = 1;
    NumPag->setText(QString::number(n));
    arv->setCurrentPage(int(n - 1));
}

// Runs a command from a button or from a key that TeclaPainel maps to one. The order of the tests
// matters: what the panel does itself comes first, and the last branch hands the rest to the host.
// A modal window hands over just SAIR, and closes itself when no host callback is set.
void PainelVisualizador::ToolbarCommand(const QString& k)
{
    if (k == u"CONTEUDOS") arv->setContentsVisible(!arv->ContentsVisible());
    else if (k == u"PRINT") ImprimirRelatorio();
    else if (k == u"IMPRIMIR" && (tipo_ == Tipo::Previa || tipo_ == Tipo::Grelha)) ImprimirTudo();
    else if (k == u"SETUP") {
        arv->UseSourcePrinter = true;
        QPageSetupDialog d(&arv->Printer(), window());
        base::servicos().executaJanela(d);
    } else if (k == u"ZOOM-") ZoomMenos();
    else if (k == u"ZOOM+") ZoomMais();
    else if (k == u"FIRSTPAGE") arv->setCurrentPage(0);
    else if (k == u"PREVIEWPAGE") arv->setCurrentPage(arv->CurrentPage() - 1);
    else if (k == u"NEXTPAGE") arv->setCurrentPage(arv->CurrentPage() + 1);
    else if (k == u"LASTPAGE") arv->setCurrentPage(arv->PagesCount() - 1);
    else if (k == u"EXPORT") return; // the button itself does nothing; its menu exports
    else if (k == u"SAIR" && tipo_ == Tipo::Modal && !Comando) window()->close();
    else if (tipo_ != Tipo::Modal || k == u"SAIR") {
        if (Comando) Comando(k);
    }
    // The four page commands end in PAGE. The box is refreshed from the page the viewer is really
    // on, which also replaces a number typed there but not yet confirmed.
    if (k.endsWith(QLatin1String("PAGE"))) mostraPagina();
}

// A host that sets PedeExportacao gets every entry of the menu, and none of the panel's own
// exports runs.
void PainelVisualizador::ExportMenuCommand(const QString& k)
{
    if (PedeExportacao) PedeExportacao(k);
    else if (k == u"EXCEL") ExportarExcel();
    else if (k == u"HTML") ExportarHTML();
    else if (k == u"PDF") ExportarPDF();
    else if (k == u"RTF") ExportarRTF();
    else if (k == u"TXT") ExportarTexto(1);
    else if (k == u"TXT2") ExportarTexto(2);
}

void PainelVisualizador::ExportarPDF()
{
    exporta(QStringLiteral("PDF"), QStringLiteral("Export to PDF"), QStringLiteral("Portable Document Format (*.PDF)| *.PDF"), QStringLiteral("*.PDF"));
}
void PainelVisualizador::ExportarHTML()
{
    exporta(QStringLiteral("HTML"), QStringLiteral("Export to HTML"), QStringLiteral("Hyper Text Mark-Up Language (*.HTM)| *.HTM"), QStringLiteral("*.HTM"));
}
void PainelVisualizador::ExportarRTF()
{
    exporta(QStringLiteral("RTF"), QStringLiteral("Export to RTF"), QStringLiteral("Rich Text Format (*.RTF)| *.RTF"), QStringLiteral("*.RTF"));
}
void PainelVisualizador::ExportarExcel()
{
    exporta(QStringLiteral("EXCEL"), QStringLiteral("Export to Excel"), QStringLiteral("Excel Format (*.xls)| *.xls"), QStringLiteral("*.xls"));
}
void PainelVisualizador::ExportarTexto(int tipo)
{
    exporta(tipo == 1 ? QStringLiteral("TXT") : QStringLiteral("TXT2"), QStringLiteral("Exportar para TXT"),
            QStringLiteral("Ficheiro de Texto(*.txt)| *.txt"), QStringLiteral("*.txt"));
}

// Asks for a file and writes the export there; giving up the save dialog ends it silently. The key
// passed in must be one that ExportaFicheiro knows.
void PainelVisualizador::exporta(const QString& chave, const QString& titulo, const QString& filtro, const QString& extensao)
{
    QString caminho, nome, f = filtro;
    int indice = 1;
    long flags = kFlagsGravar;
    if (!DV2004CommonDlg::DialogoGravar(caminho, nome, true, f, indice, QString(), titulo, extensao, -1, flags)) return;
    // The export's whole message (the system's words in brackets), as the error box showed it.
    if (const platform::Resultado r = ExportaFicheiro(chave, caminho); !r) base::dialogs().showError(r.textoMotor().isEmpty() ? r.texto() : r.textoMotor(), 0, {});
}

// Writes the loaded report in the format of the key, without asking anything, so it can be called
// with a path already chosen. With no report, or one without pages, it writes no file and answers
// an empty result, which is not an error; an unknown key is refused.
platform::Resultado PainelVisualizador::ExportaFicheiro(const QString& k, const QString& ficheiro)
{
    Relatorio* rel = arv->ReportSource();
    if (!rel || rel->PageCount() == 0) return {};
    if (k == u"PDF") return SaidaRelatorio::GravaPdf(*rel, ficheiro);
    if (k == u"RTF") return Exportacao::Rtf(*rel, ficheiro);
    if (k == u"EXCEL") return Exportacao::Excel(*rel, ficheiro);
    if (k == u"TXT") return Exportacao::TextoDelimitado(*rel, ficheiro, QStringLiteral(";"));
    if (k == u"TXT2") return Exportacao::Texto(*rel, ficheiro);
    if (k == u"HTML") {
        // A folder and a prefix: the chosen name without its ".HTM" (any letter case here).
        const QFileInfo fi(ficheiro);
        QString prefixo = fi.fileName();
        const qsizetype i = prefixo.indexOf(QLatin1String(".HTM"), 0, Qt::CaseInsensitive);
        if (i >= 0) prefixo.remove(i, 4);
        return Exportacao::Html(*rel, fi.dir().filePath(prefixo + QStringLiteral(".htm")));
    }
    return platform::Resultado::recusada(QStringLiteral("Exportação desconhecida: %1").arg(k));
}

// Differs from ImprimirTudo just in the first argument; both print on the queue in Fila and show a
// failure in the error box.
void PainelVisualizador::ImprimirRelatorio()
{
    if (const platform::Resultado r = arv->PrintReport(true, Fila); !r) base::dialogs().showError(r.paraRegisto(), 0, {});
}

void PainelVisualizador::ImprimirTudo()
{
    if (const platform::Resultado r = arv->PrintReport(false, Fila); !r) base::dialogs().showError(r.paraRegisto(), 0, {});
}

// Answers whether the key was consumed; true keeps it from the focused control. Each path that
// returns false does so before acting, which matters because Qt offers an ignored key to the
// parent widgets too, and the application filter sees it again each time.
bool PainelVisualizador::TeclaPainel(QKeyEvent* e)
{
    const bool modal = tipo_ == Tipo::Modal;
    const bool listagem = tipo_ == Tipo::Previa || tipo_ == Tipo::Grelha; // the listing screens' own keys
    // Leaves out the keypad flag, which would otherwise make the test for no modifiers fail.
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int k = e->key();
    if (k == Qt::Key_Escape) {
        ToolbarCommand(QStringLiteral("SAIR"));
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        // Enter never reaches the focused control: key code 9 is pressed in its place.
        cls2004Keyboard().PressKeyVK(9);
        return true;
    }
    if (k == Qt::Key_F4) {
        if (mods & Qt::AltModifier) return false; // Alt+F4 still closes the window
        if (listagem && (mods & Qt::ShiftModifier)) return false;
        // In the listing screens Ctrl+F4 also toggles, while in a modal window F4 must be alone.
        // The remaining cases are consumed without effect.
        if ((modal && mods == Qt::NoModifier) || listagem) {
            QWidget* w = window();
            if (w->isMaximized()) w->showNormal();
            else w->showMaximized();
        }
        return true;
    }
    if (k == Qt::Key_F12) {
        if (modal) return false;
        // The grid viewer's report always goes back to its grid; the others only while they
        // keep the way back to their filter.
        if ((tipo_ == Tipo::Grelha || BotaoMantido(QStringLiteral("FILTRAR"))) && Comando) Comando(QStringLiteral("F12"));
        return true;
    }
    if (k == Qt::Key_F1) {
        if (tipo_ != Tipo::Grelha) return false;
        if (Comando) Comando(QStringLiteral("HELP"));
        return true;
    }
    const bool funcao = k == Qt::Key_F3 || k == Qt::Key_F5 || (k >= Qt::Key_F8 && k <= Qt::Key_F11);
    const bool pagina = k == Qt::Key_PageDown || k == Qt::Key_PageUp;
    if (!funcao && !pagina) return false;
    if (!modal && !VisorActivo) return funcao; // function keys swallowed; paging keys pass on
    switch (k) {
    case Qt::Key_F3: arv->setContentsVisible(!arv->ContentsVisible()); break;
    case Qt::Key_F5:
        if (modal) ImprimirRelatorio();
        else if (Comando) Comando(listagem ? QStringLiteral("F5") : QStringLiteral("IMPRIMIR"));
        break;
    // The arguments are rows of ListZoom: 8 whole page, 3 is 100 %, 9 page width, 2 is 200 %.
    case Qt::Key_F8: SeleccionaZoom(8); break;
    case Qt::Key_F9: SeleccionaZoom(3); break;
    case Qt::Key_F10: SeleccionaZoom(9); break;
    case Qt::Key_F11: SeleccionaZoom(2); break;
    // Paging goes through ToolbarCommand, which also refreshes the page box.
    case Qt::Key_PageDown: ToolbarCommand(QStringLiteral("NEXTPAGE")); break;
    case Qt::Key_PageUp: ToolbarCommand(QStringLiteral("PREVIEWPAGE")); break;
    default: break;
    }
    return true;
}

// Sees the events of the whole application, so it must pass on what is not its own. Leaving the
// zoom list applies the typed text, and the event still goes its way.
bool PainelVisualizador::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListZoom && e->type() == QEvent::FocusOut && zoomPorTexto()) AplicaZoom();
    // The window's keys, also while the run screen shows its filter screen instead of the panel.
    if (e->type() == QEvent::KeyPress && o->isWidgetType() && window()->isVisible() && (isVisible() || TeclasComPainelOculto)) {
        auto* w = static_cast<QWidget*>(o);
        // Dialogs opened over the panel are windows of their own, so their keys, Escape and Enter
        // among them, are not taken here.
        if (w->window() == window() && (w == window() || window()->isAncestorOf(w))) {
            if (TeclaPainel(static_cast<QKeyEvent*>(e))) return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace report
