/*
 * Builds the common frame of the list screens and turns its keys, buttons and view choices into
 * calls on the grid. The constructor creates and wires the widgets but loads nothing; a derived
 * screen adds its buttons and then calls AbreVistas. Choosing a view applies its layout and calls
 * InicializaGrelha(true), while F5 calls it with false. The derived screen supplies that load, and
 * arruma places everything by hand.
 */
#include "lists/ui/ListaBase.h"

#include "base/Servicos.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "platform/Cores.h"
#include "platform/Twips.h"
#include "users/cls2004UserFact.h"
#include "widgets/BtnEnh.h"
#include "widgets/GrelhaDV.h"
#include "widgets/frm2004Chaves.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {
int pxLista(int twips) { return platform::twipsToPixels(twips); }
}

// InicializaGrelha is pure virtual and the derived part does not exist yet, so no load may start
// from here. botoesVista takes the first tags of the list, at most 5: with 3 the buttons are
// COLUNAS, ORDENAR and LAYOUT, captioned by their first three letters.
ListaBase::ListaBase(db::Connection* cn, int codigoEcra, int botoesVista, QWidget* parent)
    : QDialog(parent), cn_(cn), codigo_(codigoEcra)
{
    setModal(true);
    setWindowTitle(QStringLiteral("KRAVELO"));
    lblTitulo = new QLabel(this);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(11);
    lblTitulo->setFont(f);
    lblTitulo->setAutoFillBackground(true);
    // Clicks on the title go to the label, so eventFilter has to watch it.
    lblTitulo->installEventFilter(this);
    cbViews = new QComboBox(this);
    const char* tags[5] = {"COLUNAS", "ORDENAR", "LAYOUT", "AGRUPAR", "FILTRAR"};
    for (int i = 0; i < botoesVista; ++i) {
        auto* b = new widgets::BtnEnh(this);
        b->setTag(QString::fromLatin1(tags[i]));
        b->setCaption(QString::fromLatin1(tags[i]).left(3));
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        connect(b, &widgets::BtnEnh::clicked, this, [this, i] { botaoVista(i); });
        btVistas.push_back(b);
    }
    GridEX1 = new widgets::GrelhaDV(this);
    GridEX1->OrdenaNoCabecalho = true;
    connect(GridEX1, &widgets::GrelhaDV::Tecla, this, [this](int k, Qt::KeyboardModifiers) {
        if (k == Qt::Key_Escape) reject();
    });
    connect(cbViews, &QComboBox::currentIndexChanged, this, &ListaBase::escolheVista);
    // Starting a single-shot timer again restarts its wait, so refreshes in quick succession end
    // in one focus move.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, [this] {
        GridEX1->setFocus();
        if (GridEX1->LinhasCount() > 0) GridEX1->MovePrimeira();
        depoisDoFoco();
    });
    // Vistas works on this dialog's own grid and box, so it needs these before AbreVistas uses it.
    Vistas.setIdForm(codigoEcra);
    Vistas.grelha = GridEX1;
    Vistas.Combo = cbViews;
    Vistas.AdoCn = cn_;
    setMinimumSize(pxLista(9000), pxLista(6000));
}

// The order of calls fixes each button's index in Botao. Without a focus policy a click leaves the
// keyboard with the grid.
widgets::BtnEnh* ListaBase::novoBotao(const char* tag, const char* texto)
{
    auto* b = new widgets::BtnEnh(this);
    b->setTag(QString::fromLatin1(tag));
    b->setCaption(QString::fromUtf8(texto));
    b->setFocusPolicy(Qt::NoFocus);
    Botao.push_back(b);
    return b;
}

// The position in tags is also the argument of Move, so the two orders must change together.
void ListaBase::novaNavegacao()
{
    const char* tags[4] = {"DOWN", "UP", "TOP", "BOTTOM"};
    const char* setas[4] = {"▼", "▲", "⤒", "⤓"};
    for (int i = 0; i < 4; ++i) {
        Navegacao[size_t(i)] = novoBotao(tags[i], setas[i]);
        connect(Navegacao[size_t(i)], &widgets::BtnEnh::clicked, this, [this, i] { Move(i); });
    }
}

void ListaBase::AbreVistas()
{
    {
        // Filling the box can change its index, which would run escolheVista in the middle of it.
        // The signals stay blocked and the choice is applied once, below.
        const QSignalBlocker b(cbViews);
        if (!Vistas.OpenLayoutForm()) InicializaGrelha(true);
    }
    if (Vistas.Activa && cbViews->isEnabled()) escolheVista();
}

void ListaBase::escolheVista()
{
    // An empty or cleared box has index -1 and no layout id to apply.
    if (cbViews->currentIndex() < 0) return;
    Vistas.SetLayout(cbViews->currentData().toInt());
    if (Vistas.Activa) InicializaGrelha(true);
}

// Looks the column up before adding it, so a repeated set-up updates it and makes no duplicate. A
// negative alignment leaves the column's own untouched.
widgets::ColunaGrelha& ListaBase::coluna(const QString& campo, const char* titulo, const char* descricao, int largura, bool visivel,
                                         int alTitulo, int alDados)
{
    widgets::ColunaGrelha* c = GridEX1->Coluna(campo);
    if (!c) c = &GridEX1->AdicionaColuna(campo);
    c->Titulo = QString::fromUtf8(titulo);
    c->Descricao = QString::fromUtf8(descricao);
    c->Largura = largura;
    c->Visivel = visivel;
    if (alTitulo >= 0) c->AlinhamentoTitulo = alTitulo;
    if (alDados >= 0) c->AlinhamentoDados = alDados;
    return *c;
}

void ListaBase::paginaPadrao(const QString& centro, const QString& esquerda)
{
    widgets::VistaGrelha& d = GridEX1->Definicoes();
    d.Cabecalho[0] = centro;
    d.Cabecalho[2] = esquerda;
    d.OpcoesPagina = {true, true, true, false, false};
}

// Each pair is a background and its text colour. A child widget does not paint its Window colour
// unless autoFillBackground is on.
void ListaBase::pintaCores()
{
    clsPostoVenda& p = postoActual();
    auto pinta = [&](QWidget* w, int fundo, int texto) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, platform::colorFromWin(p.CorTouch(fundo)));
        pal.setColor(QPalette::WindowText, platform::colorFromWin(p.CorTouch(texto)));
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    };
    pinta(this, 31, 32);
    pinta(lblTitulo, 33, 34);
}

// No current row, a row past the end, an unknown column and an invalid value all give "", so the
// caller cannot tell them apart.
QString ListaBase::ValorColuna(const QString& campo) const
{
    const int linha = GridEX1->currentIndex().row();
    if (linha < 0 || linha >= GridEX1->LinhasCount() || !GridEX1->Coluna(campo)) return {};
    const QVariant v = GridEX1->ValorCelula(linha, campo);
    return v.isValid() ? v.toString() : QString();
}

void ListaBase::Move(int para)
{
    GridEX1->setFocus();
    switch (para) {
    case 0: GridEX1->MoveSeguinte(); break;
    case 1: GridEX1->MoveAnterior(); break;
    case 2: GridEX1->MovePrimeira(); break;
    default: GridEX1->MoveUltima(); break;
    }
}

// i is the button's place in btVistas. The layout dialog also needs the screen code, the views box
// and the connection; the others get just the grid. Index 4, FILTRAR, does nothing here: a screen
// that shows it overrides this method.
void ListaBase::botaoVista(int i)
{
    switch (i) {
    case 0: {
        widgets::frm2004VerColunas f(this);
        f.grid = f.Obj = GridEX1;
        base::servicos().executaJanela(f);
        break;
    }
    case 1: {
        widgets::frm2004Ordenar f(this);
        f.grid = GridEX1;
        base::servicos().executaJanela(f);
        break;
    }
    case 2: {
        widgets::frm2004Layout f(this);
        f.setMyIdForm(codigo_);
        f.bFixa = false;
        f.myGrelha = GridEX1;
        f.myObj = cbViews;
        f.AdoCn = cn_;
        base::servicos().executaJanela(f);
        break;
    }
    case 3: {
        widgets::frm2004Agrupar f(this);
        f.grid = GridEX1;
        base::servicos().executaJanela(f);
        if (f.ok) GridEX1->AbreGrupos();
        break;
    }
    default: break;
    }
}

bool ListaBase::eventFilter(QObject* o, QEvent* e)
{
    if (o == lblTitulo && e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton
        && users::userFact().Supervisor && podeMostrarVistas() && !btVistas.empty()) {
        // The first button decides for all, so they switch together. isHidden tells the button's
        // own state, whereas isVisible also depends on its parents being shown.
        const bool mostra = btVistas[0]->isHidden();
        for (auto* b : btVistas) b->setVisible(mostra);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void ListaBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
    } else if (e->key() == Qt::Key_F5) {
        ActualizaLista();
    } else {
        QDialog::keyPressEvent(e);
    }
}

// Takes its measures from the current size, so it has to run again after a resize or when the view
// buttons appear or go.
void ListaBase::arruma(const std::vector<widgets::BtnEnh*>& barra, int topoGrelha)
{
    const int m = pxLista(60), e = pxLista(30);
    const int w = width() - 2 * m, h = height() - 2 * m;
    const int altTitulo = pxLista(450), altBotao = pxLista(900), largNav = pxLista(900);
    lblTitulo->setGeometry(m, m, w, altTitulo);
    const int nv = int(btVistas.size());
    // Counts from the right edge: the last button ends exactly at m + w, and each earlier one sits
    // altTitulo + e further left.
    for (int i = nv - 1; i >= 0; --i) btVistas[size_t(i)]->setGeometry(m + w - (nv - i) * (altTitulo + e) + e, m, altTitulo, altTitulo);
    const int largViews = std::min(pxLista(3000), w / 3);
    // Hidden view buttons take no room, and the box moves into their corner.
    cbViews->setGeometry(m + w - largViews - e - (btVistas.empty() || btVistas[0]->isHidden() ? 0 : nv * (altTitulo + e)),
                         m + (altTitulo - cbViews->sizeHint().height()) / 2, largViews, cbViews->sizeHint().height());
    const int fundo = m + h - altBotao;
    // The grid never starts above the title's lower edge, even with a topoGrelha of 0.
    const int topo = std::max(topoGrelha, m + altTitulo + e);
    GridEX1->setGeometry(m, topo, w - e - largNav, fundo - m - topo);
    const int x = GridEX1->geometry().right() + 1 + e;
    // novaNavegacao fills all four at once, so testing the first is enough. From top to bottom the
    // column reads first, previous, next, last.
    if (Navegacao[0]) {
        Navegacao[2]->setGeometry(x, topo, largNav, altBotao);
        Navegacao[1]->setGeometry(x, topo + altBotao + e, largNav, altBotao);
        Navegacao[3]->setGeometry(x, fundo - m - altBotao, largNav, altBotao);
        Navegacao[0]->setGeometry(x, fundo - m - 2 * altBotao - e, largNav, altBotao);
        const int meio = topo + (fundo - m - topo) / 2 - altBotao / 2;
        // These keys share one rectangle, so of those visible together just the topmost is seen.
        for (auto* b : NavegacaoMeio) b->setGeometry(x, meio, largNav, altBotao);
    }
    // The bar: its keys share the width, the last at the right end.
    const int n = int(barra.size());
    if (n > 0) {
        // With w = 500, e = 2 and n = 4, larg is (500 - 3) / 4 = 124, unless the cap is smaller.
        // The keys start at m, m + 125 and m + 250, and the last at m + 376, flush right; the
        // pixel lost in the division widens the gap before it. The test on n avoids dividing by
        // zero.
        const int larg = std::min(pxLista(2200), (w - (n - 1) * e / 2) / n);
        for (int i = 0; i < n; ++i) {
            const int x = i == n - 1 ? m + w - larg : m + i * (larg + e / 2);
            barra[size_t(i)]->setGeometry(x, fundo, larg, altBotao);
        }
    }
}
