/*
 * Loads a print map from the database, shows its elements as movable captions on a page, and
 * writes the changed layout back. linhas_ is the map itself; elementos_ holds what is drawn, each
 * entry naming its row by index. A drag or an arrow key goes through move(), which shifts the
 * drawn element and adds up dx and dy; Grava() adds these to the row and stores the whole layout.
 * A row's top is relative to its band, while the canvas measures from the top of the page, both in
 * twips.
 */
#include "print/fixed/ui/frmDesenhoMapa.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/Twips.h"
#include "print/fixed/Cls2004EditObjectoX.h"
#include "print/fixed/EditorElementos.h"
#include "print/fixed/ui/CanvasLayout.h"
#include "print/layouts/cls2004ConfigMapa.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <optional>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// An A4 page, in twips.
constexpr double kLarguraPagina = 11906, kAlturaPagina = 16838;
// "E12" gives 12; a key without the leading E, or with something other than a number after it,
// gives 0. Numbers below 4 are not drawn as elements: E1 and E2 supply band heights, so callers
// test for 4 or more.
int numeroElemento(const QString& chave) { return chave.startsWith(u'E') ? chave.mid(1).toInt() : 0; }
} // namespace

frmDesenhoMapa::frmDesenhoMapa(db::Connection* cn, QWidget* parent) : QDialog(parent), cn_(cn)
{
    setObjectName(QStringLiteral("frmDesenhoMapa"));
    setWindowTitle(QStringLiteral("Desenhador de Mapas"));
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Mapa:"), this));
    mapas_ = new QComboBox(this);
    mapas_->setAccessibleName(QStringLiteral("Mapa"));
    topo->addWidget(mapas_, 1);
    auto* adiciona = new QPushButton(QStringLiteral("Adicionar Campo"), this);
    auto* grava = new QPushButton(QStringLiteral("Gravar"), this);
    auto* fecha = new QPushButton(QStringLiteral("Fechar"), this);
    for (QPushButton* b : {adiciona, grava, fecha}) topo->addWidget(b);

    canvas_ = new CanvasLayout;
    canvas_->setFixedSize(platform::twipsToPixels(kLarguraPagina), platform::twipsToPixels(kAlturaPagina));
    auto* rolo = new QScrollArea(this);
    rolo->setWidget(canvas_);
    campos_ = new QListWidget(this);
    campos_->setAccessibleName(QStringLiteral("Campos"));
    // The catalogue counts from 1 and the list from 0, so row 0 is field 1; AdicionaCampo adds the
    // 1 back. Sorting or filtering this list would break that link.
    for (qint16 i = 1; i <= catalogo_.Numero(); ++i)
        campos_->addItem(catalogo_.CampoNome(i) + QStringLiteral(" - ") + catalogo_.CampoDesc(i));
    campos_->setCurrentRow(0);
    campos_->setMaximumWidth(320);
    auto* meio = new QHBoxLayout;
    meio->addWidget(rolo, 1);
    meio->addWidget(campos_);
    estado_ = new QLabel(this);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addLayout(meio, 1);
    tudo->addWidget(estado_);
    resize(780, 560); // an 800x600 screen

    connect(adiciona, &QPushButton::clicked, this, &frmDesenhoMapa::AdicionaCampo);
    connect(grava, &QPushButton::clicked, this, [this] { Grava(); });
    connect(fecha, &QPushButton::clicked, this, &frmDesenhoMapa::reject);

    if (cn_) {
        db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT CodModelo FROM Modelos WHERE TipoModelo = 1 ORDER BY CodModelo"));
        if (!rs.ok()) estado_->setText(QStringLiteral("Não foi possível ler os mapas de impressão: ") + rs.error());
        for (; rs.ok() && !rs.Eof(); rs.MoveNext()) mapas_->addItem(rs.Text(0).trimmed());
    }
    // Connected after the list is filled, because the first item added changes the current text
    // and would already load a map. The question comes before Abre, while codigo_ and linhas_
    // still belong to the map being left.
    connect(mapas_, &QComboBox::currentTextChanged, this, [this](const QString& c) {
        perguntaGravar();
        Abre(c);
    });
    if (mapas_->count() > 0) Abre(mapas_->currentText());
    else if (estado_->text().isEmpty()) estado_->setText(QStringLiteral("Não há mapas de impressão configuráveis."));
}

frmDesenhoMapa::~frmDesenhoMapa() = default;

// Empties the canvas and the state tied to it; codigo_ stays. The widgets are children of the
// canvas and are deleted here by hand, before elementos_ is cleared, since their pointers are
// reached through its records.
void frmDesenhoMapa::limpa()
{
    for (Elemento& e : elementos_) {
        for (QObject* c : {e.e->Objecto(), e.e->Bordas(), e.e->Imagem()}) delete c;
    }
    elementos_.clear();
    // The band lines are the QFrame children of the canvas; the element controls derive from
    // QWidget directly and are not found by this search.
    for (QFrame* f : canvas_->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) delete f;
    grelha_ = GrelhaLayout();
    linhas_.clear();
    // Both the pointer and the index refer to elementos_, which is now empty.
    aArrastar_ = nullptr;
    seleccionado_ = -1;
    acrescentado_ = false;
}

// Adds the heights of the bands above a section. With E1 1500 high and E2 300, section 0 begins at
// 0, section 1 at 1500, and section 2 or higher at 1800.
double frmDesenhoMapa::inicioBanda(int seccao) const
{
    double y = 0;
    for (int b = 1; b <= seccao && b <= 2; ++b)
        for (const Cls07EditObj& l : linhas_)
            if (l.chave == QStringLiteral("E%1").arg(b)) y += l.numero(QStringLiteral("Altura"));
    return y;
}

bool frmDesenhoMapa::Abre(const QString& codigo)
{
    // The old map goes before the new one is read. After a failed read linhas_ is empty, so
    // AdicionaCampo does nothing, and Grava finds no change and writes nothing.
    limpa();
    codigo_ = codigo.trimmed();
    if (!cn_) return false;
    db::Recordset rs = cn_->OpenRecordset(QStringLiteral("SELECT ConfModelo FROM Modelos WHERE CodModelo = ?"), {codigo_});
    if (!rs.ok() || rs.Eof()) {
        estado_->setText(QStringLiteral("Não foi possível ler o mapa %1: %2").arg(codigo_, rs.ok() ? QStringLiteral("não existe") : rs.error()));
        return false;
    }
    linhas_ = cls2004ConfigMapa::LeLayout(rs.Text(0));
    desenhaBandas();
    // Rows that are not drawn stay in linhas_, in their order, and go back into the map when it is
    // saved.
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (numeroElemento(linhas_[i].chave) >= 4) mostra(i);
    estado_->setText(QStringLiteral("Mapa %1: %2 elementos.").arg(codigo_).arg(elementos_.size()));
    return true;
}

void frmDesenhoMapa::desenhaBandas()
{
    // The band limits, as lines across the page.
    for (int b = 1; b <= 3; ++b) {
        auto* l = new QFrame(canvas_);
        l->setFrameShape(QFrame::HLine);
        l->setGeometry(0, platform::twipsToPixels(inicioBanda(b)), canvas_->width(), 2);
        // A line may cross an element; letting the pointer through keeps a press there from being
        // caught by the line.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown.
        l->show();
    }
}

// Needed when a band changes height, since the elements of the bands below then start elsewhere.
// limpa() clears the rows, the selection and the added mark, so these are taken aside first and
// put back after.
void frmDesenhoMapa::redesenha()
{
    struct Movido {
        size_t linha;
        double dx, dy;
    };
    // Moves are remembered by row index, because the Elemento objects are destroyed and built anew
    // while the rows keep their order.
    std::vector<Movido> movidos;
    for (const Elemento& el : elementos_)
        if (el.mudou) movidos.push_back({el.linha, el.dx, el.dy});
    const int seleccionado = seleccionado_;
    const bool acrescentado = acrescentado_;
    std::vector<Cls07EditObj> linhas = std::move(linhas_);
    limpa();
    linhas_ = std::move(linhas);
    acrescentado_ = acrescentado;
    desenhaBandas();
    for (size_t i = 0; i < linhas_.size(); ++i)
        if (numeroElemento(linhas_[i].chave) >= 4) mostra(i);
    // mostra() places each element from its row; the pending move is then applied again from
    // there. It is relative, so it holds even where the band now begins lower.
    for (const Movido& m : movidos)
        for (Elemento& el : elementos_)
            if (el.linha == m.linha) move(el, m.dx, m.dy);
    selecciona(seleccionado);
}

// An index out of range, such as -1, clears the selection. The mark is set on every caption, so
// the one selected before loses it.
void frmDesenhoMapa::selecciona(int i)
{
    seleccionado_ = i >= 0 && i < int(elementos_.size()) ? i : -1;
    for (size_t k = 0; k < elementos_.size(); ++k) elementos_[k].legenda->setProperty("Seleccionado", int(k) == seleccionado_);
    if (seleccionado_ >= 0)
        estado_->setText(QStringLiteral("Seleccionado: %1 (as setas movem-no).").arg(elementos_[size_t(seleccionado_)].legenda->accessibleName()));
}

// A move counts even when the element ends up back where it began, since mudou is not cleared
// until a save or a reload.
bool frmDesenhoMapa::PorGravar() const
{
    if (acrescentado_) return true;
    for (const Elemento& el : elementos_)
        if (el.mudou) return true;
    return false;
}

// True means the caller may go on: nothing was pending, the user chose not to save, or the save
// worked.
bool frmDesenhoMapa::perguntaGravar()
{
    if (!PorGravar()) return true;
    if (!DV2004RotinasBase::MostraInfo(QStringLiteral("O mapa %1 tem alterações por gravar.\nGravar antes de sair?").arg(codigo_),
                                       windowTitle(), 3))
        return true;
    return Grava();
}

void frmDesenhoMapa::reject()
{
    // What could not be saved stays on screen, with the reason.
    if (!perguntaGravar()) return;
    QDialog::reject();
}

// Builds the controls and the editor record for one row of linhas_ and appends them to elementos_.
// The caption takes the pointer events, through the filter installed below.
void frmDesenhoMapa::mostra(size_t linha)
{
    const Cls07EditObj& r = linhas_[linha];
    Elemento el;
    el.linha = linha;
    el.base = inicioBanda(r.inteiro(QStringLiteral("Seccao")));
    el.e = std::make_unique<cls2004EditElemento>();
    auto* legenda = new ControloCanvas(ControloCanvas::Legenda, canvas_);
    el.e->setObjecto(legenda);
    el.e->setBordas(new ControloCanvas(ControloCanvas::Moldura, canvas_));
    auto* imagem = new ControloCanvas(ControloCanvas::Imagem, canvas_);
    el.e->setImagem(imagem);
    // Under its caption: the caption is what a touch finds and moves.
    imagem->stackUnder(legenda);
    el.e->setTemBorders(false);
    el.e->setEsquerda(float(r.numero(QStringLiteral("Esquerda"))));
    // The band's start is added here and not stored: a row with Topo 200 in a band starting at
    // 1500 is drawn at 1700.
    el.e->setTopo(float(el.base + r.numero(QStringLiteral("Topo"))));
    // At least 200 twips each way, so that a rule without height can still be seen and grabbed.
    el.e->setLargura(float(std::max(200.0, r.numero(QStringLiteral("Largura")))));
    el.e->setAltura(float(std::max(200.0, r.numero(QStringLiteral("Altura")))));
    const QString campo = r.texto(QStringLiteral("CampoNome")).trimmed();
    el.e->setCampoNome(campo);
    // A bound field shows its name in brackets after the fixed text: "Total: " with field "X"
    // becomes "Total: [X]".
    el.e->setTexto(campo.isEmpty() ? r.texto(QStringLiteral("texto")) : r.texto(QStringLiteral("texto")) + u'[' + campo + u']');
    QFont f(r.texto(QStringLiteral("LetraName")).isEmpty() ? QStringLiteral("Arial") : r.texto(QStringLiteral("LetraName")));
    f.setPointSizeF(r.numero(QStringLiteral("LetraSize")) > 0 ? r.numero(QStringLiteral("LetraSize")) : 8);
    el.e->setLetra(f);
    el.legenda = legenda;
    // Named by what it shows, as a touch or a screen reader finds it.
    legenda->setAccessibleName(campo.isEmpty() ? r.texto(QStringLiteral("texto")) : r.texto(QStringLiteral("texto")) + u'[' + campo + u']');
    legenda->setCursor(Qt::SizeAllCursor);
    legenda->installEventFilter(this);
    // The editor keeps each element's record in its layout grid.
    Cls2004EditObjectoX registo;
    registo.setGrelha(&grelha_);
    if (registo.AddColumn(qint16(numeroElemento(r.chave)))) EditorElementos::Guarda(*el.e, registo);
    // Growing the vector can move its entries, so a pointer such as aArrastar_ must not be kept
    // across this call.
    elementos_.push_back(std::move(el));
}

// Tries the corners where a free place can start: 0, and the right and bottom edge of each header
// element plus the margin. With a header 1000 high holding one element of 2000 by 300 at the
// origin, a field of 2400 by 260 does not fit beside it and gets (0, 340).
std::optional<QPointF> frmDesenhoMapa::LugarLivre(const std::vector<Cls07EditObj>& linhas, double largura, double altura)
{
    double cabecalho = 0;
    // Without an E1 row the height stays 0, so a field of positive height finds no place.
    for (const Cls07EditObj& l : linhas)
        if (l.chave == u"E1") cabecalho = l.numero(QStringLiteral("Altura"));
    // The header's elements, rules (no height) included, each with a margin about it.
    constexpr double margem = 40;
    std::vector<QRectF> ocupados;
    std::vector<double> xs{0}, ys{0};
    double direita = 0;
    for (const Cls07EditObj& l : linhas) {
        if (numeroElemento(l.chave) < 4 || l.inteiro(QStringLiteral("Seccao")) != 0) continue;
        const QRectF r(l.numero(QStringLiteral("Esquerda")), l.numero(QStringLiteral("Topo")), std::max(0.0, l.numero(QStringLiteral("Largura"))),
                       std::max(0.0, l.numero(QStringLiteral("Altura"))));
        // The candidates lie exactly on the edge of these enlarged boxes. QRectF does not count
        // touching edges as an intersection, so such a place is still free.
        ocupados.push_back(r.adjusted(-margem, -margem, margem, margem));
        xs.push_back(r.right() + margem);
        ys.push_back(r.bottom() + margem);
        direita = std::max(direita, r.right());
    }
    // Within the width the header's elements use (the field's own when that is wider).
    const double limite = std::max(direita, largura);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    for (const double y : ys) {
        // The lists are sorted, so once one candidate goes past the limit the later ones do too.
        // The order also makes the first hit the topmost place, and the leftmost within it.
        if (y + altura > cabecalho) break;
        for (const double x : xs) {
            if (x + largura > limite) break;
            const QRectF c(x, y, largura, altura);
            bool livre = true;
            for (const QRectF& o : ocupados) livre = livre && !o.intersects(c);
            if (livre) return QPointF(x, y);
        }
    }
    return std::nullopt;
}

void frmDesenhoMapa::AdicionaCampo()
{
    if (codigo_.isEmpty() || linhas_.empty()) return;
    const qint16 i = qint16(campos_->currentRow() + 1);
    const QString campo = catalogo_.CampoNome(i);
    if (campo.isEmpty()) return;
    // Starting at 3 keeps the lowest numbers for the bands: the first element becomes E4, and
    // after E12 comes E13. Taking the highest number of any row avoids a duplicate key.
    int n = 3;
    double fundo = 0; // below the header's last element
    for (const Cls07EditObj& l : linhas_) {
        n = std::max(n, numeroElemento(l.chave));
        // The 40 is the same margin LugarLivre keeps: a last element at 800 with height 260 puts
        // fundo at 1100.
        if (numeroElemento(l.chave) >= 4 && l.inteiro(QStringLiteral("Seccao")) == 0)
            fundo = std::max(fundo, l.numero(QStringLiteral("Topo")) + std::max(0.0, l.numero(QStringLiteral("Altura"))) + 40);
    }
    constexpr double largura = 2400, altura = 260;
    // In a free place of the header, over no element nor rule; a header without room grows
    // under its last element by what the field needs, as the page then prints it.
    const std::optional<QPointF> livre = LugarLivre(linhas_, largura, altura);
    const double esquerda = livre ? livre->x() : 0, topo = livre ? livre->y() : fundo;
    bool cresceu = false;
    if (!livre)
        for (Cls07EditObj& l : linhas_)
            if (l.chave == u"E1" && l.numero(QStringLiteral("Altura")) < topo + altura + 40) {
                // With topo 1100 the header grows to 1100 + 260 + 40 = 1400. The key is in lower
                // case because texto() looks it up so, and it takes precedence over a height
                // packed in the dimensions text.
                l.valores.insert(QStringLiteral("altura"), QString::number(std::round(topo + altura + 40)));
                cresceu = true;
            }
    Cls07EditObj novo;
    novo.chave = QStringLiteral("E%1").arg(n + 1);
    novo.define(QStringLiteral("Seccao"), 0);
    novo.define(QStringLiteral("CampoNome"), campo);
    novo.define(QStringLiteral("Esquerda"), esquerda);
    novo.define(QStringLiteral("Topo"), topo);
    novo.define(QStringLiteral("Largura"), largura);
    novo.define(QStringLiteral("Altura"), altura);
    novo.define(QStringLiteral("LetraName"), QStringLiteral("Arial"));
    novo.define(QStringLiteral("LetraSize"), 9);
    // The elements refer to rows by index, so this growth leaves them valid; the reference l of
    // the loops above is no longer in use.
    linhas_.push_back(novo);
    aArrastar_ = nullptr; // the list of elements grows
    acrescentado_ = true;
    // A taller header shifts the bands below it, which needs a full redraw; otherwise drawing the
    // new row is enough.
    if (cresceu) redesenha();
    else mostra(linhas_.size() - 1);
    // The new element is the one the arrow keys move next.
    selecciona(int(elementos_.size()) - 1);
    estado_->setText(QStringLiteral("Campo %1 acrescentado ao mapa %2.").arg(campo, codigo_));
}

// Having nothing to save counts as success, so a caller that asks first can go on.
bool frmDesenhoMapa::Grava()
{
    if (!cn_ || codigo_.isEmpty()) return false;
    bool mudou = acrescentado_;
    for (const Elemento& el : elementos_) mudou = mudou || el.mudou;
    if (!mudou) {
        estado_->setText(QStringLiteral("Mapa %1 sem alterações: nada foi gravado.").arg(codigo_));
        return true;
    }
    // Canvas, element record, map row: the place of each element moved. Sizes stay as read:
    // the canvas draws small ones larger to be touched.
    for (Elemento& el : elementos_) {
        if (!el.mudou) continue;
        Cls2004EditObjectoX registo;
        registo.setGrelha(&grelha_);
        // The record is found by the same element number mostra() used to add it.
        if (registo.SetColumn(qint16(numeroElemento(linhas_[el.linha].chave)))) EditorElementos::Guarda(*el.e, registo);
        // The row's own place moved by what the element was moved: exact, whatever the canvas rounds.
        // Written as the row's own keys, as the map holds them: its other values stay as read.
        Cls07EditObj& r = linhas_[el.linha];
        // dx and dy are the sum of the moves: Esquerda 1000 with dx 150 is written as "1150". A
        // negative result becomes 0.
        const double x = std::max(0.0, r.numero(QStringLiteral("Esquerda")) + el.dx), y = std::max(0.0, r.numero(QStringLiteral("Topo")) + el.dy);
        r.valores.insert(QStringLiteral("esquerda"), QString::number(std::round(x)));
        r.valores.insert(QStringLiteral("topo"), QString::number(std::round(y)));
    }
    const int n = cn_->Execute(QStringLiteral("UPDATE Modelos SET ConfModelo = ? WHERE CodModelo = ?"),
                               {cls2004ConfigMapa::EscreveLayout(linhas_), codigo_});
    // A negative count is a database error; 0 means that no row has this code any more.
    if (n < 1) {
        const QString m = QStringLiteral("Não foi possível gravar o mapa %1: %2").arg(codigo_, n < 0 ? cn_->lastError() : QStringLiteral("o mapa já não existe"));
        estado_->setText(m);
        DV2004RotinasBase::MostraErro(m, 0);
        return false;
    }
    estado_->setText(QStringLiteral("Mapa %1 gravado.").arg(codigo_));
    // The rows now contain the moves, so the counters restart at 0; a later save would otherwise
    // add the same distance again.
    for (Elemento& el : elementos_) {
        el.mudou = false;
        el.dx = el.dy = 0;
    }
    acrescentado_ = false;
    return true;
}

// Shifts one element by twips and adds up what was really applied, not what was asked. At Esquerda
// 100 a dx of -150 stops at 0 and adds -100, so the row saved later agrees with the canvas. The
// right and bottom are not limited.
void frmDesenhoMapa::move(Elemento& el, double dx, double dy)
{
    cls2004EditElemento& e = *el.e;
    // Not above its band's start nor left of the page.
    const double x = std::max(0.0, double(e.Esquerda()) + dx), y = std::max(el.base, double(e.Topo()) + dy);
    el.dx += x - double(e.Esquerda());
    el.dy += y - double(e.Topo());
    e.setEsquerda(float(x));
    e.setTopo(float(y));
    el.mudou = true;
}

void frmDesenhoMapa::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    if (seleccionado_ >= 0 && seleccionado_ < int(elementos_.size())
        && (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down)) {
        // At 96 pixels an inch, 15 twips are one pixel, so a plain key press moves by one and
        // Shift by ten.
        const double passo = (e->modifiers() & Qt::ShiftModifier) ? 150 : 15;
        move(elementos_[size_t(seleccionado_)], k == Qt::Key_Left ? -passo : k == Qt::Key_Right ? passo : 0,
             k == Qt::Key_Up ? -passo : k == Qt::Key_Down ? passo : 0);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Turns presses and drags on the captions into selection and moves; other event types go to the
// base class.
bool frmDesenhoMapa::eventFilter(QObject* o, QEvent* e)
{
    const auto t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return QDialog::eventFilter(o, e);
    auto* m = static_cast<QMouseEvent*>(e);
    if (t == QEvent::MouseButtonPress) {
        aArrastar_ = nullptr;
        for (size_t i = 0; i < elementos_.size(); ++i)
            if (elementos_[i].legenda == o) {
                aArrastar_ = &elementos_[i];
                selecciona(int(i));
            }
        // Screen coordinates, because the caption moves under the pointer and positions relative
        // to it would shift with each step.
        arrasto_ = m->globalPosition().toPoint();
        // Without the focus here, a list or combo box that has it would take the arrow keys for
        // itself.
        if (aArrastar_) setFocus(); // the arrow keys move it next
        return aArrastar_ != nullptr;
    }
    if (t == QEvent::MouseButtonRelease) {
        aArrastar_ = nullptr;
        return false;
    }
    // Any button selects an element, but dragging needs the left one held down.
    if (!aArrastar_ || !(m->buttons() & Qt::LeftButton)) return false;
    const QPoint agora = m->globalPosition().toPoint();
    const QPoint d = agora - arrasto_;
    // Each event moves by the distance since the last one, so the reference point advances every
    // time. At 15 twips a pixel, a step of 4 pixels moves the element by 60.
    arrasto_ = agora;
    if (!d.isNull()) move(*aArrastar_, double(platform::pixelsToTwips((long long)d.x())), double(platform::pixelsToTwips((long long)d.y())));
    return true;
}
