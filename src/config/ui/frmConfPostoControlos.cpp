// What the configuration screen's controls do at once: colours and previews, device files,
// outside programs, product fields, quick pages and the options that depend on others.
#include "config/ui/frmConfPosto.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "base/TrabalhoCopia.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "platform/Cores.h"
#include "widgets/BtnEnh.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "ui/DialogosFicheiro.h"
#include "ui/frm2004Posto.h"
#include "widgets/DVMenuVert.h"
#include "widgets/DVPainelBts.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/PainelBotoes.h"
#include "widgets/frmCfgTemplate.h"
#include "widgets/cls2004Keyboard.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <algorithm>
#include <QTimer>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <climits>
#include <cmath>

namespace {

// Whole numbers as the panels take them: nearest, halves to even.
int inteiro(double v) { return int(std::nearbyint(qBound(double(INT_MIN), v, double(INT_MAX)))); }
// The bound comes before the cast, so a spin box holding 40000 gives 32767 and not a wrapped
// negative short. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
short curto(double v) { return short(std::nearbyint(qBound(-32768.0, v, 32767.0))); }

// The default choosers, used when the opener gives none.
bool corQt(int32_t& cor, QWidget* dono)
{
    // cor is both the starting colour and the result. It is written only after a valid choice, so
    // a cancelled dialog leaves the caller's value as it was and returns false.
    const QColor c = QColorDialog::getColor(platform::colorFromWin(uint32_t(cor)), dono);
    if (!c.isValid()) return false;
    cor = int32_t(platform::colorToWin(c));
    return true;
}

// Asks for the font first and the colour second. Cancelling the font ends it with nothing changed.
// Cancelling only the colour still returns true, with the new font and the colour that was passed
// in, so the caller applies the font alone.
bool letraQt(QFont& letra, int32_t& cor, QWidget* dono)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, letra, dono);
    if (!ok) return false;
    letra = f;
    corQt(cor, dono);
    return true;
}

// Changes the Base role, which Qt uses behind the text of entry fields. The palette is copied,
// altered and set back, so the widget's other roles survive.
void pintaFundo(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

// The background of a check box, as the colour tab shows its group's colour behind it.
void pintaJanela(QWidget* w, int32_t cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, platform::colorFromWin(uint32_t(cor)));
    w->setPalette(p);
    // Without this Qt lets the parent show through a plain child widget, and the Window colour set
    // above would not be seen.
    w->setAutoFillBackground(true);
}

} // namespace

// Has to run once, after the controls exist: the event filters are installed through their
// pointers, and a second call would connect each slot twice, so one click would open a chooser two
// times. ecrList0_ is the entry tested for null before use.
void frmConfPosto::ligarControlos()
{
    connect(botao_[0], &QPushButton::clicked, this, &frmConfPosto::Gravar);
    connect(botao_[1], &QPushButton::clicked, this, &frmConfPosto::Sair);
    connect(ssTabBase, &QTabWidget::currentChanged, this, [this](int i) { mudaSeparador(ssTabBase, antBase_, i, [this](int k) { return frEcrBase(k); }); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { mudaSeparador(SSTab1, antTab1_, i, [this](int k) { return frEcrTab(k); }); });

    // Colour samples.
    auto fundo = [this](AmostraCor* a) { connect(a, &AmostraCor::clicked, this, [this, a] { EscolheCorAmostra(a, 0); }); };
    // These handlers change only the sample's own background. PreverPainel and AplicaTamanhos read
    // the colour from the sample when they next run, so the sample itself is where the choice is
    // held. The lambda copies the pointer, because the loop variable is gone by the time of the
    // click.
    for (auto* a : corFundo_) fundo(a);
    for (auto* a : corShadow_) fundo(a);
    for (auto* a : corHighlight_) fundo(a);
    for (auto* a : corSelMesa_) fundo(a);
    for (auto* a : corOutros_) fundo(a);
    for (auto* a : btCorPag_) fundo(a);
    for (int i : {0, 2}) fundo(corProd_[i]);
    fundo(CorMesaCheia);
    // Index 3 gets no handler here. MostrarImagemBotao treats it apart as well: it has a thumbnail
    // at most, and no button panel takes its picture.
    for (int i : {0, 1, 2, 4}) connect(btImg_[size_t(i)], &QPushButton::clicked, this, [this, i] { btImg_Click(i); });
    for (int m = 0; m < 2; ++m) connect(menu_[m], &widgets::DVMenuVert::OnPressButton, this, [this, m](short b) { EscolheCorMenu(m, b); });
    for (int i = 0; i < 14; ++i) connect(lblCor_[i], &AmostraCor::clicked, this, [this, i] { lbl_Cor_Click(i); });
    // A click on one of these samples edits its text colour. From 7 on, the menu signal edits the
    // outline colour too; those are the seven samples paired with chkBordas_, whose indexes run
    // from 0 to 6.
    for (int i = 0; i < 14; ++i) {
        connect(btnCor_[i], &AmostraCor::clicked, this, [this, i] { EscolheCorAmostra(btnCor_[i], 1); });
        if (i >= 7) connect(btnCor_[i], &AmostraCor::menu, this, [this, i] { EscolheCorAmostra(btnCor_[i], 2); });
    }
    // This sample stands beside btnCor_[0] and edits the outline they share; EscolheCorAmostra
    // copies the result across.
    connect(btnCorExtra0_, &AmostraCor::clicked, this, [this] { EscolheCorAmostra(btnCorExtra0_, 2); });
    for (int i = 0; i < 3; ++i)
        connect(btFont_[i], &QPushButton::clicked, this, [this, i] {
            // The chooser works on copies, so a refused choice leaves both the sample's font and
            // tmpFontCor_ alone. Only an accepted one goes through setTmpFont.
            QFont f = tmpFont_[i]->font();
            int32_t cor = tmpFontCor_[i];
            if (abridores.EscolheLetra ? abridores.EscolheLetra(f, cor, this) : letraQt(f, cor, this)) setTmpFont(i, f, cor);
        });

    // Sizes and looks.
    for (auto* n : {ecrEspHor_[0], ecrEspHor_[1], ecrEspHor_[2], ecrEspVert_[0], ecrEspVert_[1], ecrEspVert_[2], ecrLargura0_, btDim_[0], btDim_[1], btDim_[2],
                    ecrLin_[0], ecrLin_[1], ecrLin_[2], ecrCol_[0], ecrCol_[1]})
        connect(n, &QDoubleSpinBox::valueChanged, this, [this] {
            // While enchendo_ is set, a change in these boxes does not touch the previews; they
            // follow at the next call of AplicaTamanhos.
            if (!enchendo_) AplicaTamanhos();
        });
    for (int i = 0; i < 3; ++i) {
        // A negative outline width counts as none: -2 gives 0, while 3 stays 3.
        connect(nBordo_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) { painel_[i]->setContorno(v > 0 ? inteiro(v) : 0); });
        connect(nEfeito_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) { painel_[i]->setEfeito3D(inteiro(v)); });
        // A click on either version of a sample panel draws it again with the present colours,
        // fonts and sizes. This is how a colour picked from a sample reaches the preview without
        // leaving the tab.
        connect(painel_[i], &widgets::PainelBotoes::OnPressButton, this, [this, i] { PreverPainel(i); });
        connect(newPainel_[i], &widgets::DVPainelBts::Click, this, [this, i] { PreverPainel(i); });
    }
    // The groups' 3-D boxes show their depth on the group's sample button at once.
    for (int i = 3; i < 10; ++i)
        connect(nEfeito_[i], &QDoubleSpinBox::valueChanged, this, [this, i](double v) { btnCor_[size_t(i + 4)]->setDepth(inteiro(v)); });
    connect(ListCorTeclado, &QComboBox::currentIndexChanged, this, [this](int p) {
        // The keypad key of the chosen colour, as the sale screen's keypad shows it.
        const QPixmap cima = base::servicos().imagemLista(QStringLiteral("ImgTeclado"), QStringLiteral("UP%1").arg(p + 1));
        const QPixmap baixo = base::servicos().imagemLista(QStringLiteral("ImgTeclado"), QStringLiteral("DOWN%1").arg(p + 1));
        // Both pictures are kept on the button as dynamic properties, so the pressed and released
        // handlers below can swap them without asking for the images again. Numbering starts at 1:
        // the first entry of the list, index 0, uses UP1 and DOWN1.
        TeclaT->setProperty("imagemCima", cima);
        TeclaT->setProperty("imagemBaixo", baixo);
        TeclaT->setPicture(cima);
    });
    connect(TeclaT, &QAbstractButton::pressed, this, [this] { TeclaT->setPicture(TeclaT->property("imagemBaixo").value<QPixmap>()); });
    connect(TeclaT, &QAbstractButton::released, this, [this] { TeclaT->setPicture(TeclaT->property("imagemCima").value<QPixmap>()); });
    for (int i = 0; i < 7; ++i) connect(chkBordas_[i], &QCheckBox::stateChanged, this, [this, i] { AplicaBordas(i); });
    connect(ChkSimTeclado, &QCheckBox::stateChanged, this, [this] { Teclado->setEspecialSimbPretos(ChkSimTeclado->isChecked()); });
    for (auto* c : {chkEtiqValor, ChkEtiqEuro, chkEtiqZero}) connect(c, &QCheckBox::stateChanged, this, [this] { AplicaEtiquetas(); });
    for (auto* c : {ChkV2012, chkDesenho}) connect(c, &QCheckBox::stateChanged, this, [this] { AplicaV2012(); });
    for (int i = 0; i < 6; ++i) connect(btTemplate_[i], &QPushButton::clicked, this, [this, i] { EditaTemplate(i); });
    connect(btRestaurar, &QPushButton::clicked, this, &frmConfPosto::RepoeCores);

    // Device files.
    connect(btVisor_[0], &QPushButton::clicked, this, &frmConfPosto::GravaCfgVisor);
    connect(btVisor_[1], &QPushButton::clicked, this, &frmConfPosto::CarregaCfgVisor);
    connect(btBalanca_[0], &QPushButton::clicked, this, &frmConfPosto::GravaCfgBalanca);
    connect(btBalanca_[1], &QPushButton::clicked, this, &frmConfPosto::CarregaCfgBalanca);
    // Any edit makes both buttons available. The loading methods also raise this signal when they
    // set the text, which is why they disable the buttons afterwards.
    connect(cfgVisor, &QPlainTextEdit::textChanged, this, [this] { btVisor_[0]->setEnabled(true); btVisor_[1]->setEnabled(true); });
    connect(cfgBalanca, &QPlainTextEdit::textChanged, this, [this] { btBalanca_[0]->setEnabled(true); btBalanca_[1]->setEnabled(true); });
    connect(btPortas, &QPushButton::clicked, this, [this] {
        if (abridores.TestaPortas) abridores.TestaPortas(this);
    });

    // Outside programs, backups, the workstation dialog.
    connect(btExe, &QPushButton::clicked, this, [this] { EscolheExe(ecrTxt_[30]); });
    connect(btExe2, &QPushButton::clicked, this, [this] { EscolheExe(ecrTxt_[31]); });
    connect(btEditor, &QPushButton::clicked, this, [this] {
        if (abridores.EditorBackups) abridores.EditorBackups(this);
    });
    // Unlike the port test and the backup editor, which do nothing when the opener gave no
    // function for them, this button has a dialog of its own to fall back on.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (abridores.PostoTrabalho) abridores.PostoTrabalho(this);
        else {
            frm2004Posto f(true, ecraVenda_);
            base::servicos().executaJanela(f);
        }
    });

    // Product fields: checked when left, F11 opens the picker.
    for (int i = 0; i < 6; ++i) {
        // Qt emits editingFinished on Enter as well as on leaving the field, so either one runs
        // the check. The filter on the next line serves F11, which eventFilter turns into a call
        // of EscolheProduto.
        connect(ecrProduto_[i], &QLineEdit::editingFinished, this, [this, i] { ValidaProduto(i); });
        ecrProduto_[i]->installEventFilter(this);
    }

    // Quick pages.
    connect(btLista_[0], &QPushButton::clicked, this, &frmConfPosto::RapidosAdicionar);
    connect(btLista_[1], &QPushButton::clicked, this, &frmConfPosto::RapidosRemover);
    connect(btLista_[2], &QPushButton::clicked, this, &frmConfPosto::RapidosSubir);
    // A click on a quick page below the first puts it into the edit field.
    connect(ListaRapidos, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (ListaRapidos->row(it) > 0) txtRapidos->setText(it->text());
    });

    // Entry fields: their text selected on entry, Enter moves on, templates and printers
    // looked for when left.
    for (QLineEdit* e : ecrTxt_) e->installEventFilter(this);
    for (QLineEdit* e : ecrTxtMod_) e->installEventFilter(this);
    if (ecrList0_) ecrList0_->installEventFilter(this);

    // Dependent options.
    for (auto* c : {ChkAtCode, chkEnviaAT, chkImpAuto, ChkNotasQT, ChkPedAuto, chkUsaMesas, ecrFlag_[1]})
        connect(c, &QCheckBox::stateChanged, this, [this] { AplicaDependentes(); });
}

// ---- colours, sizes, previews ------------------------------------------------------------

void frmConfPosto::EscolheCorAmostra(AmostraCor* a, int qual)
{
    // qual tells which colour of the sample is edited: 0 the background, 1 the text, 2 the
    // outline. The present colour is handed to the chooser as its starting point and comes back
    // changed only when the choice is accepted. Nothing is written to cfg_ here.
    int32_t cor = qual == 0 ? a->BackColor() : qual == 1 ? a->ForeColor() : a->BorderColor();
    const bool ok = abridores.EscolheCor ? abridores.EscolheCor(cor, this) : corQt(cor, this);
    if (!ok) return;
    if (qual == 0) {
        a->setBackColor(cor);
        return;
    }
    if (qual == 2) {
        a->setBorderColor(cor);
        // Both samples show one and the same outline, which MostrarCores fills from colour 35, so
        // a change on the extra sample is copied to the other.
        if (a == btnCorExtra0_) btnCor_[0]->setBorderColor(cor);
        return;
    }
    a->setForeColor(cor);
    // The position in btnCor_ ties the sample to its partner in lblCor_. A sample that is not in
    // the array yields the end position, which the next line turns away before it can be used as
    // an index.
    const int i = int(std::find(btnCor_.begin(), btnCor_.end(), a) - btnCor_.begin());
    if (i >= 14) return;
    // The label repeats the text colour of its button, the same pairing MostrarCores sets up. The
    // lines below pass the colour on to whatever else shows it: the extra sample for 0, the
    // keyboard for 3, 4 and 6.
    lblCor_[i]->setForeColor(cor);
    if (i == 0) btnCorExtra0_->setForeColor(cor);
    if (i == 3) Teclado->setLetraCor(quint32(cor));
    if (i == 4) Teclado->setPontuaCor(quint32(cor));
    if (i == 6) Teclado->setFuncaoCor(quint32(cor));
}

// The tick boxes count from 0 and their samples from 7, so box 2 shows or hides the outline of
// btnCor_[9].
void frmConfPosto::AplicaBordas(int i) { btnCor_[i + 7]->setBorderVisible(chkBordas_[i]->isChecked()); }

void frmConfPosto::AplicaV2012()
{
    // The product sample follows ChkV2012 alone. The table sample goes to the new look only when
    // ChkV2012 is ticked and chkDesenho is not. With both ticked, products show the new panel and
    // tables the older one.
    const bool v2012 = ChkV2012->isChecked();
    const bool livre = chkDesenho->isChecked();
    painel_[0]->setVisible(!v2012);
    newPainel_[0]->setVisible(v2012);
    // The grid is set before PreverPainel runs below, so captions, pictures and outlines are given
    // to buttons of the final layout.
    DesenhaPainel(0);
    const bool antigo = livre || !v2012;
    painel_[1]->setVisible(antigo);
    newPainel_[1]->setVisible(!antigo);
    DesenhaPainel(1);
    PreverPainel(0);
    PreverPainel(1);
}

void frmConfPosto::AplicaEtiquetas()
{
    widgets::PainelBotoes* p = painel_[1];
    p->setValorVisible(chkEtiqValor->isChecked());
    p->setValorEtiqueta(ChkEtiqEuro->isChecked());
    p->setValorZero(chkEtiqZero->isChecked());
    // Sample amounts are needed to see this option at work: buttons 0 and 2 get zero, buttons 1
    // and 3 get 100.15 and 999.99, so a zero stands next to a real amount. Unticking the box does
    // not take the amounts away here.
    if (chkEtiqZero->isChecked()) {
        const Currency amostras[4] = {Currency(0), Currency::fromDouble(100.15), Currency(0), Currency::fromDouble(999.99)};
        for (short i = 0; i < 4; ++i) p->setBotaoValor(i, amostras[i]);
    }
    p->Refresh();
}

void frmConfPosto::AplicaTamanhos()
{
    for (int i = 0; i < 3; ++i) {
        painel_[i]->setEspacoHorz(float(ecrEspHor_[i]->value()));
        painel_[i]->setEspacoVert(float(ecrEspVert_[i]->value()));
    }
    // The width is in twips (15 to a pixel); a negative one means half the product preview.
    const double l = ecrLargura0_->value();
    // Only the width is altered; position and height stay as they are. A value of 1500 gives 100
    // pixels. With a negative value and a product sample 300 pixels wide, the result is 150.
    QRect r = painel_[2]->geometry();
    r.setWidth(l >= 0 ? int(l / 15) : int(painel_[0]->width()) / 2);
    // The preview's own room bounds how wide it is drawn; the value itself is kept.
    r.setWidth(qMin(r.width(), painel_[2]->parentWidget() ? painel_[2]->parentWidget()->width() : r.width()));
    // Old and new shortcut samples get the same rectangle, so they cover the same spot whichever
    // is visible.
    painel_[2]->setGeometry(r);
    newPainel_[2]->setGeometry(r);
    // The grids as the sale screen lays them out, at most ten by ten in the small preview.
    auto grelha = [](double v) { return short(qBound(1.0, v, 10.0)); };
    // The bound is followed by a cast that drops the fraction: 0 gives 1 row, 2.7 gives 2 and 25
    // gives 10. Only the drawing is limited; the number in the box is not changed.
    painel_[0]->setLinhas(grelha(ecrLin_[0]->value()));
    painel_[0]->setColunas(grelha(ecrCol_[0]->value()));
    painel_[1]->setLinhas(grelha(ecrLin_[1]->value()));
    painel_[1]->setColunas(grelha(ecrCol_[1]->value()));
    painel_[2]->setLinhas(grelha(ecrLin_[2]->value()));
    // Shortcuts are always drawn as one column, and accordingly there is no third column box to
    // read.
    painel_[2]->setColunas(1);
    for (int i = 0; i < 3; ++i) {
        painel_[i]->setColorBotoes(quint32(corFundo_[i]->BackColor()));
        painel_[i]->setForeColor(quint32(tmpFontCor_[i]));
        painel_[i]->setShadowColor(quint32(corShadow_[i]->BackColor()));
        painel_[i]->setHighlightColor(quint32(corHighlight_[i]->BackColor()));
    }
    painel_[1]->setValorAltura(float(btDim_[0]->value()));
    painel_[1]->setValorLargura(float(btDim_[1]->value()));
    painel_[1]->setValorBottom(float(btDim_[2]->value()));
    // Comes after the setters, so that each panel is drawn from the complete set of sizes and
    // colours.
    for (auto* p : painel_) p->Redesenhar();
}

void frmConfPosto::DesenhaPainel(int i)
{
    // Works for the product and table samples only; any index but 0 means the table one. Rows and
    // columns are passed without the ten by ten limit that AplicaTamanhos puts on the older
    // panels.
    widgets::DVPainelBts* p = newPainel_[i == 0 ? 0 : 1];
    p->setLinhas(short(ecrLin_[i == 0 ? 0 : 1]->value()));
    p->setColunas(short(ecrCol_[i == 0 ? 0 : 1]->value()));
    p->Refresh();
}

void frmConfPosto::PreverPainel(int k)
{
    // Panel 0 shows products, 1 tables and 2 shortcuts, each in an older and a newer version. Both
    // versions are filled on every call, whichever is visible, so AplicaV2012 can switch between
    // them at any time.
    if (k < 0 || k > 2) return;
    widgets::PainelBotoes* p = painel_[size_t(k)];
    widgets::DVPainelBts* n = newPainel_[size_t(k)];
    // The template fields are not in panel order: products use 2, tables 4 and shortcuts 3, so the
    // index cannot be had by adding to k.
    const int modelo = k == 0 ? 2 : k == 1 ? 4 : 3;
    // The template is loaded first, so that the font, colours, outlines and gaps set further down
    // have the last word over what it brings.
    n->loadTemplateEx(QDir(Pasta()).filePath(ecrTemplate_[size_t(modelo)]->text()));
    n->setPictureVisible(true);
    MostrarImagemBotao(k);

    const QFont letra = tmpFont_[size_t(k)]->font();
    const auto corLetra = quint32(tmpFontCor_[size_t(k)]);
    const auto fundo = quint32(corFundo_[size_t(k)]->BackColor());
    // Older sample. Captions beyond the panel's own buttons are skipped: the grid of the
    // small sample may hold fewer than four.
    const short nOld = p->CountBotoes();
    // A sample of one row and three columns has buttons 0 to 2, so the text meant for button 3 is
    // dropped. Both helpers take nOld from the panel as it stands now; the grid must not change
    // between here and their use.
    auto texto = [&](short i, const QString& t) { if (i < nOld) p->setBotaoTexto(i, t); };
    // With comCor false only the visibility changes and c is ignored, as when the first shortcut's
    // outline is hidden below.
    auto borda = [&](short i, bool v, quint32 c, bool comCor) {
        if (i >= nOld) return;
        p->setBotaoBordasVisible(i, v);
        if (comCor) p->setBotaoBordasColor(i, c);
    };
    p->setContornoVisivel(k == 1);
    p->setFontBotoes(letra);
    p->setForeColor(corLetra);
    p->setColorBotoes(fundo);
    p->setShadowColor(quint32(corShadow_[size_t(k)]->BackColor()));
    p->setHighlightColor(quint32(corHighlight_[size_t(k)]->BackColor()));
    if (k == 2) p->setContornoColor(quint32(corProd_[2]->BackColor()));
    p->setEfeito3D(inteiro(nEfeito_[size_t(k)]->value()));
    p->setContorno(inteiro(nBordo_[size_t(k)]->value()));
    p->setEspacoVert(float(ecrEspVert_[size_t(k)]->value()));
    if (k != 2) p->setEspacoHorz(float(ecrEspHor_[size_t(k)]->value()));
    if (k == 2) {
        // Twips, 15 to a pixel; none given means half the product sample.
        const double l = ecrLargura0_->value();
        const int largura = l > 0 ? int(l / 15) : int(painel_[0]->width()) / 2;
        p->resize(largura, p->height());
    }
    if (k == 0) {
        texto(0, QStringLiteral("Produto 1"));
        texto(1, QStringLiteral("Nome do Produto 2"));
        texto(2, QStringLiteral("PRODUTO 3"));
        texto(3, QString());
        // The fourth product button has no caption and serves to show the outline colour taken
        // from corProd_[0].
        borda(3, true, quint32(corProd_[0]->BackColor()), true);
    } else if (k == 1) {
        texto(0, QStringLiteral("MESA 1"));
        texto(1, QStringLiteral("MESA 2"));
        texto(2, QStringLiteral("MESA 3"));
        texto(3, QString());
        // Each table button carries one of the four colours in corSelMesa_, so the four can be
        // compared side by side.
        for (short i = 0; i < 4; ++i) borda(i, true, quint32(corSelMesa_[size_t(i)]->BackColor()), true);
    } else {
        texto(0, QStringLiteral("Atalho 1"));
        texto(1, QStringLiteral("ATALHO 2"));
        borda(0, false, 0, false);
        borda(1, true, quint32(corProd_[2]->BackColor()), true);
    }
    // Must follow the earlier call for k, which put picture 0 on every product button. This one
    // replaces it on the third button with picture 4; in the other order picture 4 would be
    // overwritten.
    if (k == 0) MostrarImagemBotao(4);

    // 2012 sample.
    n->setBtTextFont(letra);
    n->setBTTextColor(corLetra);
    n->setBTBackColor(fundo);
    if (k == 0) {
        n->setBTTexto(0, QStringLiteral("Produto 1"));
        n->setBTTexto(1, QStringLiteral("Nome do Produto 2"));
        n->setBTTexto(2, QStringLiteral("PRODUTO 3"));
        n->setBTTexto(3, QString());
        n->setBTBorderVisible(3, true);
        n->setBTBorderColor(3, quint32(corProd_[0]->BackColor()));
    } else if (k == 1) {
        n->setBTTexto(0, QStringLiteral("Mesa 1"));
        n->setBTTexto(1, QStringLiteral("MESA 2"));
        n->setBTTexto(2, QStringLiteral("MESA 3"));
        n->setBTTexto(3, QString());
        // The four amounts try the format in EcrFormato on different cases: cents, a value above a
        // thousand, a whole number and zero.
        const Currency valores[4] = {Currency::fromDouble(100.23), Currency::fromDouble(1100.5), Currency(45), Currency(0)};
        for (short i = 0; i < 4; ++i) {
            n->setbtValor(i, valores[i]);
            n->setBTBorderVisible(i, true);
            n->setBTBorderColor(i, quint32(corSelMesa_[size_t(i)]->BackColor()));
        }
    } else {
        n->setBTTexto(0, QStringLiteral("Atalho 1"));
        n->setBTTexto(1, QStringLiteral("ATALHO 2"));
        n->setBTBorderVisible(0, true);
        n->setBTBorderColor(0, quint32(corProd_[2]->BackColor()));
        n->setBTBorderVisible(1, false);
    }
    // The newer panels take their gaps as short, the older ones as float, hence the rounding and
    // bounding through curto. Shortcuts stand in one column, so their horizontal gap is given as
    // 0.
    n->setEspacoVert(curto(ecrEspVert_[size_t(k)]->value()));
    n->setEspacoHoriz(k == 2 ? short(0) : curto(ecrEspHor_[size_t(k)]->value()));
    // The indexes run crosswise: products take the panel background from sample 4 and tables from
    // sample 3. MostrarCores fills them to match, from colours 50 and 51.
    if (k == 0) n->setBackColor(quint32(corFundo_[4]->BackColor()));
    if (k == 1) n->setBackColor(quint32(corFundo_[3]->BackColor()));
    // The newer panel knows the 3-D text only as on or off: a depth of 1 and a depth of 5 look
    // alike here, while the older panel above receives the number itself.
    n->setBTText3D(nEfeito_[size_t(k)]->value() > 0);
    if (k == 1) {
        n->setBTValorVisible(chkEtiqValor->isChecked());
        n->setBTValorFormat(EcrFormato->text());
        n->setBTValorFont(letra);
        n->setBTValorColor(corLetra);
    }
    // No Redesenhar here: it puts the template back on every button, outlines included.
    p->Refresh();
    n->Refresh();
}

bool frmConfPosto::EscolherImagem(QString& caminho, QString& pasta)
{
    QString titulo, filtro = QStringLiteral("Imagens do tipo *.Gif)|*.GIF|Imagens do Tipo *.JPG)|*.jpg|Todos os Ficheiros (*.*)|*.*");
    bool soLeitura = false;
    int indice = 1;
    long flags = 0;
    // caminho goes in as the suggestion and comes out as the choice. On cancel the method returns
    // false before pasta is set, so callers may use pasta only after true.
    if (!DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, soLeitura, true, filtro, indice, QString(),
                                       QStringLiteral("Imagem do Produto "), QStringLiteral("*.gif|*.jpg|*.*"), -1, flags))
        return false;
    // The folder is the chosen file's own, even when a folder above bears the file's name.
    pasta = QFileInfo(caminho).absolutePath();
    return true;
}

void frmConfPosto::btImg_Click(int i)
{
    // The array may hold an empty entry, so the pointer is tested along with the range.
    if (i < 0 || i > 4 || !btImg_[size_t(i)]) return;
    QString caminho = ecrDir_[size_t(i)]->text().trimmed(), pasta;
    if (!EscolherImagem(caminho, pasta)) return;
    // The name as the file system spells it.
    const QFileInfo fi(caminho);
    QString nome = fi.fileName();
    // QDir name filters ignore case unless told otherwise, so a name given as foto.jpg finds
    // Foto.JPG on disk and that spelling is stored. When nothing matches, the name stays as
    // chosen.
    const QStringList iguais = QDir(pasta).entryList({nome}, QDir::Files);
    if (!iguais.isEmpty()) nome = iguais.first();
    ecrDir_[size_t(i)]->setText(QDir(pasta).filePath(nome));
    MostrarImagemBotao(i);
    // Pictures 0 and 4 both belong to the product sample. Showing picture 0 covers every button,
    // the third included, so the whole sample is built again to put picture 4 back on it.
    if (i == 0 || i == 4) PreverPainel(0);
}

void frmConfPosto::MostrarImagemBotao(int k)
{
    // k selects both the path field and where the picture goes: 0 to 2 fill every button of that
    // panel, 3 reaches the thumbnail only, and 4 is for the third product button alone.
    if (k < 0 || k > 4 || !ecrDir_[size_t(k)]) return;
    QPixmap img;
    const QString nome = ecrDir_[size_t(k)]->text().trimmed();
    // An empty name or an unreadable file leaves the buttons without a picture.
    if (!nome.isEmpty()) img.load(nome);
    if (imgFundo_[size_t(k)]) {
        imgFundo_[size_t(k)]->clear();
        imgFundo_[size_t(k)]->setPixmap(img);
    }
    if (k > 3) {
        // The older sample may have been cut down to fewer than three buttons, so its count is
        // checked before button 2 is touched.
        if (painel_[0]->CountBotoes() > 2) painel_[0]->LoadImagemBotao(2, img);
        newPainel_[0]->setBTPictureVisible(2, true);
        newPainel_[0]->setBTPicture(2, img);
        return;
    }
    if (k == 3) return;
    widgets::PainelBotoes* p = painel_[size_t(k)];
    widgets::DVPainelBts* n = newPainel_[size_t(k)];
    for (short i = 0; i < p->CountBotoes(); ++i) {
        p->LoadImagemBotao(i, img);
        n->setBTPictureVisible(i, true);
        n->setBTPicture(i, img);
    }
}

void frmConfPosto::RepoeCores()
{
    // Straight into the settings object: leaving without saving keeps them in memory only.
    for (int i = 31; i <= 65; ++i) cfg_.setCorTouch(i, clsPostoVenda::CorTouchPadrao(i));
    // Colours are read back from cfg_, so the samples, the menus and the keyboard show the
    // restored values at once.
    MostrarCores();
}

void frmConfPosto::MostrarCores()
{
    // The earlier state is remembered and put back at the end, not simply cleared: when this runs
    // in the middle of a load, bCarrega has to stay true for the rest of it.
    const bool antes = bCarrega;
    bCarrega = true;
    corFundo_[3]->setBackColor(cfg_.CorTouch(51));
    corFundo_[4]->setBackColor(cfg_.CorTouch(50));
    const struct {
        int k, fundo, letra, contorno;
    } grupos[] = {{7, 54, 55, 62}, {8, 58, 59, 64}, {9, 60, 61, 65}, {10, 56, 57, 63}, {11, 33, 34, 35}, {12, 31, 32, 66}, {13, 68, 69, 70}};
    // Each row joins a sample's index with three colour numbers: background, text and outline. For
    // {7, 54, 55, 62} the label takes 54, its button 55 for the text and 62 for the outline, and
    // tick box 0, being 7 - 7, is painted with 54.
    for (const auto& g : grupos) {
        lblCor_[g.k]->setBackColor(cfg_.CorTouch(g.fundo));
        btnCor_[g.k]->setForeColor(cfg_.CorTouch(g.letra));
        btnCor_[g.k]->setBorderColor(cfg_.CorTouch(g.contorno));
        pintaJanela(chkBordas_[g.k - 7], cfg_.CorTouch(g.fundo));
    }
    const struct {
        int k, tecla, simbolo;
    } teclas[] = {{3, 39, 36}, {4, 41, 38}, {5, 53, 52}, {6, 40, 37}};
    // The keyboard samples have no outline, so a row holds the key's background and its symbol:
    // sample 3 takes 39 and 36.
    for (const auto& t : teclas) {
        lblCor_[t.k]->setBackColor(cfg_.CorTouch(t.tecla));
        btnCor_[t.k]->setForeColor(cfg_.CorTouch(t.simbolo));
    }
    // Uses the same colour as sample 5, the special keys. lbl_Cor_Click repaints this box when
    // that sample changes, which keeps the two alike.
    pintaJanela(ChkSimTeclado, cfg_.CorTouch(53));
    lblCor_[2]->setBackColor(cfg_.CorTouch(42));
    btnCor_[2]->setForeColor(cfg_.CorTouch(44));
    btnCorExtra0_->setForeColor(cfg_.CorTouch(34));
    btnCorExtra0_->setBackColor(cfg_.CorTouch(33));
    btnCorExtra0_->setBorderColor(cfg_.CorTouch(35));
    btnCor_[0]->setBorderColor(cfg_.CorTouch(35));
    // The lines above give the background to the label and the text colour to the button. This
    // pass copies each to its partner, so it has to come after them; run earlier, it would spread
    // the old colours.
    for (size_t i = 0; i < btnCor_.size(); ++i) {
        btnCor_[i]->setBackColor(lblCor_[i]->BackColor());
        lblCor_[i]->setForeColor(btnCor_[i]->ForeColor());
    }
    for (int m = 0; m < 2; ++m) menu_[size_t(m)]->setBackColor(quint32(cfg_.CorTouch(42)));
    menu_[0]->setColorBotoes(quint32(cfg_.CorTouch(43)));
    menu_[0]->setForeColor(quint32(cfg_.CorTouch(44)));
    menu_[0]->setSelectBackColor(quint32(cfg_.CorTouch(45)));
    menu_[0]->setSelectForeColor(quint32(cfg_.CorTouch(46)));
    menu_[1]->setColorBotoes(quint32(cfg_.CorTouch(47)));
    menu_[1]->setForeColor(quint32(cfg_.CorTouch(48)));
    menu_[1]->setSelectBackColor(quint32(cfg_.CorTouch(47)));
    menu_[1]->setSelectForeColor(quint32(cfg_.CorTouch(48)));
    // The position of a caption is the index b that EscolheCorMenu receives, so reordering the
    // first menu's captions means changing the choice of colour there too.
    const QStringList legendas[2] = {{QStringLiteral("Cor Fundo"), QStringLiteral("Cor Texto"), QStringLiteral("Cor Seleccionado"), QStringLiteral("Cor Texto Seleccionado")},
                                     {QStringLiteral("Cor Fundo"), QStringLiteral("Cor Texto"), QStringLiteral("Cor Contorno")}};
    for (int m = 0; m < 2; ++m) {
        widgets::DVMenuVert* mv = menu_[size_t(m)];
        // Rows are only ever added: a menu of 2 rows grows to 4 for four captions, and one that
        // already has 6 keeps them.
        if (mv->Linhas() < float(legendas[m].size())) mv->setLinhas(float(legendas[m].size()));
        for (int b = 0; b < legendas[m].size(); ++b) mv->setBotaoTexto(short(b), legendas[m][b]);
        if (m == 0) {
            mv->setSelectON(true);
            mv->setBotoesNavegacao(false);
        }
        mv->Refresh();
        mv->PutFocus(2);
    }
    // The keyboard gets a function and asks it for each colour by number, so it reads the same
    // settings as the samples above.
    Teclado->CoresTeclado([this](int n) { return quint32(cfg_.CorTouch(n)); });
    bCarrega = antes;
}

void frmConfPosto::EscolheCorMenu(int m, int b)
{
    widgets::DVMenuVert* mv = menu_[size_t(m)];
    // The size is kept and put back after the setters, so the menu ends up as large as it was,
    // whether or not a colour was accepted.
    const QSize tamanho = mv->size();
    // The index picks the colour shown first in the chooser, and the same index decides below
    // which one is stored. The result stays in the menu; cfg_ is not written here.
    int32_t cor = int32_t(b == 0 ? mv->ColorBotoes() : b == 1 ? mv->ForeColor() : b == 2 ? mv->SelectBackColor() : mv->SelectForeColor());
    if ((abridores.EscolheCor ? abridores.EscolheCor(cor, this) : corQt(cor, this)) && b >= 0 && b <= 3) {
        if (b == 0) mv->setColorBotoes(quint32(cor));
        else if (b == 1) mv->setForeColor(quint32(cor));
        else if (b == 2) mv->setSelectBackColor(quint32(cor));
        else mv->setSelectForeColor(quint32(cor));
    }
    mv->resize(tamanho);
    mv->Refresh();
    // The focus goes to the first button and then back to the third, the one MostrarCores leaves
    // it on.
    mv->PutFocus(0);
    mv->PutFocus(2);
}

void frmConfPosto::lbl_Cor_Click(int i)
{
    // Counterpart of EscolheCorAmostra for backgrounds: the label holds the colour, its button in
    // btnCor_ gets a copy, and the switch passes it to the other widgets that show it.
    if (i < 0 || i >= int(lblCor_.size())) return;
    AmostraCor* a = lblCor_[size_t(i)];
    int32_t cor = a->BackColor();
    if (!(abridores.EscolheCor ? abridores.EscolheCor(cor, this) : corQt(cor, this))) return;
    a->setBackColor(cor);
    btnCor_[size_t(i)]->setBackColor(cor);
    switch (i) {
    case 0: btnCorExtra0_->setBackColor(cor); break;
    case 2:
        for (auto* m : menu_) {
            m->setBackColor(quint32(cor));
            m->Refresh();
        }
        break;
    case 3: Teclado->setLetraFundo(quint32(cor)); break;
    case 4: Teclado->setPontuaFundo(quint32(cor)); break;
    case 5:
        Teclado->setEspecialFundo(quint32(cor));
        pintaJanela(ChkSimTeclado, cor);
        break;
    case 6: Teclado->setFuncaoFundo(quint32(cor)); break;
    default:
        // Samples from 7 on have a tick box lying on their colour, seven places lower: sample 9
        // repaints box 2.
        if (i >= 7) pintaJanela(chkBordas_[size_t(i - 7)], cor);
        break;
    }
}

void frmConfPosto::EditaTemplate(int i)
{
    // The template name goes in through FileTemplateBT and is read back from the same member once
    // the dialog has ended, but only when bOk is set. Otherwise the field and the widgets keep
    // what they had.
    widgets::frmCfgTemplate f(ecraVenda_ ? ecraVenda_ : this);
    f.FileTemplateBT = ecrTemplate_[i]->text();
    base::servicos().executaJanela(f);
    if (!f.bOk) return;
    ecrTemplate_[i]->setText(f.FileTemplateBT);
    // Template 0 serves both menus, which are given the full path under Pasta(). Template 5 goes
    // to the keyboard by its bare name. Templates 2, 3 and 4 are read from their fields by
    // PreverPainel, so a new name shows when that next runs.
    if (i == 0)
        for (auto* m : menu_) m->loadTemplateEx(QDir(Pasta()).filePath(f.FileTemplateBT));
    if (i == 5) Teclado->setTemplateEX(f.FileTemplateBT);
}

// ---- dependent options -------------------------------------------------------------------

void frmConfPosto::AplicaDependentes()
{
    // One handler serves every controlling option and works out all the states afresh, so it may
    // be called at any time. The boxes it unticks are not among those ligarControlos connects to
    // it, so it does not call itself again through them.
    const QColor janela = palette().color(QPalette::Base);
    const QColor ecra = platform::colorFromWin(uint32_t(corFundoEcra_));
    ChkATCodeOb->setEnabled(ChkAtCode->isChecked());
    // Disabling alone would leave the tick standing. It is cleared too, so the dependent option
    // cannot stay on once the one it depends on is off.
    if (!ChkAtCode->isChecked()) ChkATCodeOb->setChecked(false);
    TpEnvioAT->setEnabled(chkEnviaAT->isChecked());
    ValorImpAuto->setEnabled(chkImpAuto->isChecked());
    // While the option is off the field takes the screen's own colour and blends in; when on, it
    // gets the usual entry background.
    pintaFundo(ValorImpAuto, chkImpAuto->isChecked() ? janela : ecra);
    ChkNotasDE->setEnabled(ChkNotasQT->isChecked());
    if (!ChkNotasQT->isChecked()) ChkNotasDE->setChecked(false);
    // Works the other way round: ticking this option rules out chkCtrMesa. Unticking it only makes
    // that box available again; the tick it may have had before does not return.
    if (ChkPedAuto->isChecked()) {
        chkCtrMesa->setChecked(false);
        chkCtrMesa->setEnabled(false);
    } else chkCtrMesa->setEnabled(true);
    // Also reversed: the fixed table can be entered only while tables are not in use.
    MesaFixa->setEnabled(!chkUsaMesas->isChecked());
    pintaFundo(MesaFixa, chkUsaMesas->isChecked() ? chkUsaMesas->palette().color(QPalette::Window) : janela);
    EcrlisttMon->setEnabled(ecrFlag_[1]->isChecked());
    pintaFundo(EcrlisttMon, ecrFlag_[1]->isChecked() ? janela : ecra);
}

// ---- device files ------------------------------------------------------------------------

void frmConfPosto::CarregaCfgVisor()
{
    // The read is bounded by the settings limit. When no lines come back, a notice takes the place
    // of the contents.
    const auto linhas = platform::TextFile::readLines(QDir(Pasta()).filePath(QStringLiteral("CFGVISOR.txt")), nullptr, platform::limits::settings);
    cfgVisor->setPlainText(linhas ? linhas->join(u'\n') : QStringLiteral("# FICHEIRO NÃO EXISTENTE"));
    // Setting the text has just enabled both buttons through textChanged. Disabling them must come
    // after it, so they stay off until the user edits something.
    btVisor_[0]->setEnabled(false);
    btVisor_[1]->setEnabled(false);
}

void frmConfPosto::CarregaCfgBalanca()
{
    const auto linhas = platform::TextFile::readLines(QDir(Pasta()).filePath(QStringLiteral("CFGBAL.txt")), nullptr, platform::limits::settings);
    cfgBalanca->setPlainText(linhas ? linhas->join(u'\n') : QStringLiteral("# FICHEIRO NÃO EXISTENTE"));
    // As with the display's file, this has to follow setPlainText, whose signal turns the buttons
    // on.
    btBalanca_[0]->setEnabled(false);
    btBalanca_[1]->setEnabled(false);
}

void frmConfPosto::gravaDispositivo(QPlainTextEdit* editor, const QString& nome, const QString& falha, QPushButton* b0, QPushButton* b1)
{
    QString texto = editor->toPlainText();
    // The editor separates lines with a single line feed, while the device files are written with
    // carriage return and line feed: "A", break, "B" goes from three characters to four.
    texto.replace(u'\n', QStringLiteral("\r\n"));
    QString erro;
    if (!platform::writeFile(QDir(Pasta()).filePath(nome), platform::TextFile::encode(texto), &erro, Pasta()))
        DV2004RotinasBase::MostraErro(falha, -1, erro);
    b0->setEnabled(false);
    b1->setEnabled(false);
}

void frmConfPosto::GravaCfgVisor()
{
    gravaDispositivo(cfgVisor, QStringLiteral("CFGVISOR.txt"), QStringLiteral("FALHA AO GRAVAR CONFIGURAÇÕES DO VISOR."), btVisor_[0], btVisor_[1]);
}

void frmConfPosto::GravaCfgBalanca()
{
    gravaDispositivo(cfgBalanca, QStringLiteral("CFGBAL.txt"), QStringLiteral("FALHA AO GRAVAR CONFIGURAÇÕES DA BALANÇA."), btBalanca_[0], btBalanca_[1]);
}

void frmConfPosto::LerCfgCopia()
{
    QFile f(QDir(Pasta()).filePath(QStringLiteral("copy.txt")));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray dados = f.readAll();
        // A read may fail after the file has opened, and readAll then returns only what it got.
        // Such a partial text is not shown; the notice below is. An existing but empty file gives
        // an empty box, not the notice.
        if (f.error() == QFileDevice::NoError) {
            cfgCopy->setPlainText(QString::fromUtf8(dados));
            return;
        }
    }
    cfgCopy->setPlainText(QStringLiteral("# FICHEIRO NÃO EXISTENTE"));
}

void frmConfPosto::MostraBackups()
{
    // Shows its result in the same box as LerCfgCopia, but as the job's own listing of the
    // configuration it has loaded, where the other method shows copy.txt as it stands.
    TrabalhoCopia job;
    const QDir d(Pasta());
    if (job.LoadAllCfg(d.filePath(QStringLiteral("InstDV.txt")), d.filePath(QStringLiteral("copy.txt")), false).ok())
        cfgCopy->setPlainText(job.MostraConfiguracao());
    else cfgCopy->setPlainText(QStringLiteral("> Erro nas configurações"));
}

// ---- outside programs --------------------------------------------------------------------

void frmConfPosto::EscolheExe(QLineEdit* campo)
{
    // Programs here have no ".exe": any file may be chosen; the path is only stored, and the
    // sale screen starts it without a shell.
    QString caminho = campo->text(), titulo, filtro = QStringLiteral("Aplicações|*");
    bool soLeitura = false;
    int indice = 1;
    long flags = 0;
    // The field's present path is the dialog's starting point, and cancelling leaves the field
    // unchanged.
    if (DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, QString(), QString(), QString(), -1, flags))
        campo->setText(caminho);
}

// ---- product fields ----------------------------------------------------------------------

bool frmConfPosto::ProcuraProduto(int32_t& id, QString& ref, QString& desc)
{
    // id, ref and desc are written only when a row is found. No connection, a failed query and an
    // unknown reference all give false, so the caller cannot tell them apart.
    db::Connection* cn = cfg_.AdoCn();
    if (!cn) return false;
    // The reference is bound, as the literal routine would have written it.
    db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT RefProduto, DescProduto, IdProduto  FROM Produto  WHERE RefProduto = ?"),
                                         {DV2004RotinasBase::TextoGuardado(ref)});
    if (!rs.ok() || rs.Eof()) return false;
    // The positions follow the order of the SELECT list: 0 the reference, 1 the description, 2 the
    // number. Changing the list means changing these too.
    id = int32_t(rs.Text(2).toLongLong());
    ref = rs.Text(0).trimmed();
    desc = rs.Text(1).trimmed();
    return true;
}

void frmConfPosto::ValidaProduto(int i)
{
    QLineEdit* f = ecrProduto_[i];
    const QString t = f->text().trimmed();
    f->setText(t);
    // An empty field is a valid answer meaning no product: the description goes and Tag becomes
    // "0", without any message. Tag carries the product's number as text.
    if (t.isEmpty()) {
        ecrDesc_[i]->clear();
        f->setProperty("Tag", QStringLiteral("0"));
        return;
    }
    int32_t id = 0;
    QString ref = t, desc;
    if (ProcuraProduto(id, ref, desc)) {
        // The reference is shown as the table holds it, in place of what was typed, together with
        // its description and number, so the three always come from the same row.
        f->setText(ref);
        ecrDesc_[i]->setText(desc);
        f->setProperty("Tag", QString::number(id));
        return;
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("Produto não Existente!"), 64, windowTitle());
    f->clear();
    ecrDesc_[i]->clear();
    f->setProperty("Tag", QStringLiteral("0"));
    // The user is brought back to the emptied field. Leaving it empty is then accepted by the
    // branch above.
    f->setFocus();
}

void frmConfPosto::EscolheProduto(int i)
{
    if (!abridores.EscolheProduto) return;
    QString ref = ecrProduto_[i]->text().trimmed(), id, desc;
    if (!abridores.EscolheProduto(ref, id, desc, this)) return;
    // Keeps the field's signals quiet while the picked values go in. They are taken as the picker
    // gave them, without passing through ValidaProduto, so the picker must supply an id that
    // belongs to the reference.
    const QSignalBlocker b(ecrProduto_[i]);
    ecrProduto_[i]->setText(ref.trimmed());
    ecrProduto_[i]->setProperty("Tag", id);
    ecrDesc_[i]->setText(desc.trimmed());
}

namespace {
// The template (".pcf") and printer (".txt") fields, by index, and whether a blank one is
// looked for too.
struct CampoFicheiro { int indice; const char* extensao; bool vazioTestado; };
// Each index stands here once, and campoDeixado stops at the first match, so the order of the rows
// does not matter. With {4, ".pcf", false} a blank field 4 is passed over; with {6, ".txt", true}
// a blank field 6 is looked for and reported as not existing.
const CampoFicheiro kCamposFicheiro[] = {
    {4, ".pcf", false},  {6, ".txt", true},   {5, ".pcf", true},   {7, ".txt", true},   {8, ".pcf", true},   {9, ".pcf", true},
    {10, ".pcf", true},  {11, ".pcf", true},  {12, ".txt", true},  {13, ".txt", true},  {14, ".txt", true},  {15, ".txt", true},
    {16, ".txt", true},  {17, ".pcf", false}, {19, ".pcf", false}, {21, ".pcf", false}, {23, ".pcf", false}, {18, ".txt", false},
    {20, ".txt", false}, {22, ".txt", false}, {24, ".txt", false}, {25, ".txt", true},  {26, ".pcf", true},
};
} // namespace

bool frmConfPosto::VerificarModelo(const QString& nome, const QString& extensao)
{
    // Opening the file is the test, so one that exists but cannot be read counts as not found. A
    // name TALAO with .pcf looks for TALAO.pcf under Pasta().
    QFile f(QDir(Pasta()).filePath(nome.trimmed() + extensao.trimmed()));
    if (f.open(QIODevice::ReadOnly)) return true;
    // A print map's code prints the document on pages: no template file is looked for.
    db::Connection* cn = cfg_.AdoCn();
    // Only a named .pcf template may be a print map instead of a file. The code is put in upper
    // case for the lookup, and finding a row is enough: the type it returns is not examined.
    // Printer files go straight to the message below.
    if (extensao.trimmed() == u".pcf" && cn && !nome.trimmed().isEmpty()) {
        const db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT TipoModelo FROM Modelos WHERE CodModelo = ?"), {nome.trimmed().toUpper()});
        if (rs.ok() && !rs.Eof()) {
            RotinasPosto::MostraMsgBox(QStringLiteral("Modelo: ") + nome.trimmed().toUpper() + QStringLiteral(", mapa de impressão em página (A4)"), 64,
                                       QString());
            return true;
        }
    }
    RotinasPosto::MostraMsgBox(QStringLiteral("Modelo/Ficheiro: ") + nome + extensao + QStringLiteral(", Não existe"), 64, QString());
    return false;
}

void frmConfPosto::campoDeixado(QObject* o)
{
    // The message about the field just left must not keep the keyboard: the screen takes it
    // back, on the field touched meanwhile.
    struct Reactiva {
        frmConfPosto* ecra;
        // Being a destructor, it runs on whichever return ends campoDeixado, and after any message
        // box has closed. A screen that is no longer visible is not brought forward.
        ~Reactiva()
        {
            if (ecra->isVisible() && QApplication::activeWindow() != ecra) ecra->activateWindow();
        }
    } reactiva{this};
    for (const CampoFicheiro& c : kCamposFicheiro) {
        if (o != ecrTxt_[size_t(c.indice)]) continue;
        const QString t = ecrTxt_[size_t(c.indice)]->text();
        // Leaving an optional field blank is fine and needs no message; a blank one marked in the
        // table goes on to the check.
        if (!c.vazioTestado && t.trimmed().isEmpty()) return;
        VerificarModelo(t, QString::fromLatin1(c.extensao));
        return;
    }
    // The .txt is looked for only once the .pcf has been accepted, so one wrong name gives one
    // message instead of two.
    for (QLineEdit* m : ecrTxtMod_)
        if (o == m) {
            // A kitchen location's template and printer definition carry the same name.
            if (VerificarModelo(m->text(), QStringLiteral(".pcf"))) VerificarModelo(m->text(), QStringLiteral(".txt"));
            return;
        }
}

bool frmConfPosto::eventFilter(QObject* o, QEvent* e)
{
    const bool campo = std::find(ecrTxt_.begin(), ecrTxt_.end(), o) != ecrTxt_.end()
                    || std::find(ecrTxtMod_.begin(), ecrTxtMod_.end(), o) != ecrTxtMod_.end();
    if (campo && e->type() == QEvent::FocusIn) {
        // After the click that gave the focus has placed the cursor.
        auto* l = static_cast<QLineEdit*>(o);
        // The field is also the timer's context object, so Qt drops the call if the field is
        // destroyed before it runs.
        QTimer::singleShot(0, l, [l] { l->selectAll(); });
    } else if (campo && e->type() == QEvent::FocusOut) {
        // Left for another field: not when a window or a menu takes the focus for a while.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) campoDeixado(o);
    }
    // Enter is turned into another key press and swallowed by returning true. Passed on, it could
    // reach the dialog, where Qt uses Enter to press the default button. Focus events, by
    // contrast, are only observed and go on to the field.
    if ((campo || (o == ecrList0_ && ecrList0_)) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            cls2004Keyboard().PressKeyVK(9);
            return true;
        }
    }
    // F11 is taken only on the six product fields. On another watched widget the loop finds
    // nothing and the key continues to the base class.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F11) {
        for (int i = 0; i < 6; ++i)
            if (o == ecrProduto_[i]) {
                EscolheProduto(i);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

// ---- quick pages -------------------------------------------------------------------------

void frmConfPosto::RapidosAdicionar()
{
    const QString t = txtRapidos->text().trimmed();
    if (t.isEmpty()) return;
    // Case does not count: with "Bar" in the list, "BAR" is not added, and nothing is said about
    // it. The first entry is compared as well.
    for (int i = 0; i < ListaRapidos->count(); ++i)
        if (ListaRapidos->item(i)->text().compare(t, Qt::CaseInsensitive) == 0) return;
    ListaRapidos->addItem(t);
}

void frmConfPosto::RapidosRemover()
{
    const int i = ListaRapidos->currentRow();
    // A list may have a current row that is not highlighted, so both are required before anything
    // is removed.
    if (i < 0 || !ListaRapidos->currentItem() || !ListaRapidos->currentItem()->isSelected()) return;
    // takeItem hands the item over to the caller, so it has to be deleted here or it would leak.
    delete ListaRapidos->takeItem(i);
    if (ListaRapidos->count() == 0) return;
    // The selection stays at the same place, now held by the following entry. After removing row 3
    // of four, three remain and min(3, 2) selects row 2, the new last one.
    ListaRapidos->setCurrentRow(qMin(i, ListaRapidos->count() - 1));
}

void frmConfPosto::RapidosSubir()
{
    const int i = ListaRapidos->currentRow();
    if (ListaRapidos->count() == 0 || i < 0) return;
    QListWidgetItem* it = ListaRapidos->takeItem(i);
    // The first entry wraps round to the end: A, B, C becomes B, C, A. Any other moves up by one,
    // so row 2 is put back at row 1. The item taken out returns to the list either way, and the
    // selection follows it so the button can be pressed again.
    if (i == 0) {
        ListaRapidos->addItem(it);
        ListaRapidos->setCurrentRow(ListaRapidos->count() - 1);
    } else {
        ListaRapidos->insertItem(i - 1, it);
        ListaRapidos->setCurrentRow(i - 1);
    }
}
