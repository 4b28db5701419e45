/*
 * Draws euro notes and coins, and runs a modal pad on which an amount is built from them or typed
 * on a keypad. The handlers all work on one string, texto_: digits are appended to it, a coin
 * press parses it, adds a face value and writes it back, and the display follows. ShowEcran resets
 * that string, except when it only paints, and blocks in exec() until the dialog ends. Confirming
 * parses texto_ once more into ValorEuros, so the string, not the display, is the amount returned.
 */
#include "widgets/frm2012Moeda.h"

#include "widgets/TouchPlatform.h"

#include <QKeyEvent>
#include <QPainter>

namespace widgets {

// A banknote or coin drawn for its button.
QPixmap DesenhaMoeda(const QString& valor, bool nota, QSize s)
{
    QPixmap pm(s);
    // A new pixmap holds undefined pixels; without this fill the corners outside the rounded note
    // or the round coin would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c;
    if (nota) {
        static const QHash<QString, QColor> cores = {{"5", QColor(150, 160, 150)}, {"10", QColor(205, 90, 90)},
                                                     {"20", QColor(80, 120, 200)}, {"50", QColor(230, 140, 60)},
                                                     {"100", QColor(90, 170, 100)}, {"200", QColor(220, 190, 80)}};
        // The face text itself is the key, so it must match exactly ("20", not "20,00"); a face
        // that is not in the table is drawn grey.
        c = cores.value(valor, Qt::gray);
        QRectF r(2, 2, s.width() - 4, s.height() - 4);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, c.lighter(135));
        g.setColorAt(1, c);
        p.setPen(QPen(c.darker(160), 2));
        p.setBrush(g);
        p.drawRoundedRect(r, 6, 6);
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.drawEllipse(QRectF(r.right() - r.height() * 0.9, r.top() + r.height() * 0.15, r.height() * 0.7, r.height() * 0.7));
        QFont f(QStringLiteral("Sans Serif"));
        f.setBold(true);
        f.setPixelSize(int(s.height() * 0.45));
        p.setFont(f);
        p.setPen(QColor(30, 30, 30));
        p.drawText(r.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, valor + QStringLiteral(" €"));
    } else {
        // The copper test needs a zero right after the separator: "0,05" is copper, while "0,50"
        // and "0,10" take the gold colour.
        const bool cobre = valor.startsWith("0,0") || valor.startsWith("0.0");
        const bool bicolor = valor == "1" || valor == "2";
        c = cobre ? QColor(190, 110, 60) : QColor(215, 180, 70);
        // The coin is a circle in the shorter side less a 2 pixel margin all round, centred in s:
        // for 80 x 70, d is 66 and the circle starts at (7, 2).
        double d = std::min(s.width(), s.height()) - 4;
        QRectF r((s.width() - d) / 2, (s.height() - d) / 2, d, d);
        QRadialGradient g(r.center() - QPointF(d / 5, d / 5), d / 1.2);
        g.setColorAt(0, (bicolor ? QColor(200, 200, 205) : c).lighter(140));
        g.setColorAt(1, bicolor ? QColor(150, 150, 160) : c.darker(115));
        p.setPen(QPen(c.darker(150), 2));
        p.setBrush(bicolor ? QBrush(c) : QBrush(g));
        p.drawEllipse(r);
        // For "1" and "2" the first ellipse is the plain gold ring; the silver gradient then fills
        // an inner disc inset by 18% of the diameter on each side.
        if (bicolor) {
            p.setBrush(g);
            p.setPen(Qt::NoPen);
            p.drawEllipse(r.adjusted(d * 0.18, d * 0.18, -d * 0.18, -d * 0.18));
        }
        QFont f(QStringLiteral("Sans Serif"));
        f.setBold(true);
        f.setPixelSize(int(d * (valor.size() > 2 ? 0.26 : 0.36)));
        p.setFont(f);
        p.setPen(QColor(40, 30, 10));
        // Cents are cut from the third character on and read as a number, which drops a leading
        // zero: "0,05" gives "05", then 5, then "5 c". This relies on faces below one euro being
        // written with exactly "0" and a separator in front.
        QString t = valor.contains(',') || valor.contains('.') ? QString::number(int(valor.mid(2).toInt())) + QStringLiteral(" c")
                                                               : valor + QStringLiteral(" €");
        p.drawText(r, Qt::AlignCenter, t);
    }
    return pm;
}

frm2012Moeda::frm2012Moeda(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    resize(twipsParaPx(7635), twipsParaPx(5535));
    base_ = new QWidget(this);
    base_->setGeometry(twipsParaPx(90), twipsParaPx(120), twipsParaPx(7455), twipsParaPx(5325));
    valor_ = new DVViewValor(base_);
    QFont vf(QStringLiteral("MS Sans Serif"));
    vf.setPointSize(24);
    vf.setBold(true);
    valor_->setValorFont(vf);
    valor_->setGeometry(twipsParaPx(30), twipsParaPx(30), twipsParaPx(3045 - 60), twipsParaPx(705 - 60));
    teclado_ = new DVTeclNumKV(base_);
    teclado_->setGeometry(twipsParaPx(30), twipsParaPx(750), twipsParaPx(3015), twipsParaPx(4545));
    teclado_->setTextOk(QStringLiteral("Confirmar"));
    teclado_->setTextEscape(QStringLiteral("Abandonar"));
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSizeF(20.25);
    tf.setBold(true);
    teclado_->setTeclaFont(tf);
    tf.setPointSizeF(8.25);
    teclado_->setTextFont(tf);
    teclado_->setEspacoTecla(30);
    teclado_->setEscReturn(true);
    teclado_->setEscReturnDown(true);
    connect(teclado_, &DVTeclNumKV::OnCaracter, this, &frm2012Moeda::caracter);
    connect(teclado_, &DVTeclNumKV::OnBackSpace, this, &frm2012Moeda::apaga);
    connect(teclado_, &DVTeclNumKV::OnReturn, this, &frm2012Moeda::confirma);
    connect(teclado_, &DVTeclNumKV::OnEscape, this, &frm2012Moeda::abandona);

    struct M {
        const char* tag;
        int left, top, w, h;
    };
    // The order matters: the first six entries are drawn as notes, and the index is what each
    // button passes to moeda(). Tags use a point and no leading zero because moeda() parses them
    // with textoParaMoeda, not with the local-format parser used for texto_.
    static const M kM[14] = {{"5", 3120, 0, 1545, 855},      {"10", 3120, 894, 1545, 855},    {"20", 3120, 1788, 1545, 855},
                             {"50", 3120, 2682, 1545, 855},  {"100", 3120, 3576, 1545, 855},  {"200", 3120, 4470, 1545, 855},
                             {"2", 4710, 0, 1335, 1305},     {"1", 4710, 1340, 1335, 1305},   {".5", 4710, 2680, 1335, 1305},
                             {".2", 4710, 4020, 1335, 1305}, {".1", 6090, 0, 1335, 1305},     {".05", 6090, 1340, 1335, 1305},
                             {".02", 6090, 2680, 1335, 1305}, {".01", 6090, 4020, 1335, 1305}};
    for (int i = 0; i < 14; ++i) {
        auto* b = new HotButton2a(base_);
        b->setGeometry(twipsParaPx(kM[i].left), twipsParaPx(kM[i].top), twipsParaPx(kM[i].w), twipsParaPx(kM[i].h));
        b->setTag(QString::fromLatin1(kM[i].tag));
        // The money buttons take no keyboard focus, so pressing one does not draw later digit keys
        // away from the pad.
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackColor(0x00F4F0EC);
        b->copyNormalToStates();
        // Turns the tag into the face DesenhaMoeda expects, padded to two decimals: ".5" becomes
        // "0,50" and ".05" becomes "0,05". Without the padding ".5" would be drawn as "5 c".
        QString rotulo = kM[i].tag[0] == '.' ? QStringLiteral("0,") + QString::fromLatin1(kM[i].tag + 1).leftJustified(2, '0')
                                             : QString::fromLatin1(kM[i].tag);
        b->setImage(DesenhaMoeda(rotulo, i < 6, b->size() - QSize(10, 8)));
        connect(b, &QAbstractButton::clicked, this, [this, i] { moeda(i); });
        moeda_[i] = b;
    }
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // QTimer repeats by default; if it were not stopped here it would fire again every 10 ms
        // and abandon the next real use of the pad.
        timer_.stop();
        abandona();
    });
    // Loading: the keypad on the pad's background, then the station's keypad colours.
    teclado_->setBackColor(0x80000003u);
    teclado_->CoresTecladoNumerico(corTouch);
}

frm2012Moeda& frm2012Moeda::instancia()
{
    // Built on the first call, so the QApplication must already exist by then. It has no parent,
    // and callers must not delete it, as the pointer is kept for later calls.
    static frm2012Moeda* pad = new frm2012Moeda;
    return *pad;
}

void frm2012Moeda::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(0x80000003u));
    p.setPen(QColor(60, 60, 60));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The frame around the amount: valor_ sits 30 twips inside it on each side, hence the 3045 -
    // 60 and 705 - 60 of its geometry. The two must change together.
    QRect borda(base_->x(), base_->y(), twipsParaPx(3045), twipsParaPx(705));
    p.drawRect(borda.adjusted(0, 0, -1, -1));
}

void frm2012Moeda::ShowEcran(QWidget* Dono, bool SoPintar)
{
    if (SoPintar) {
        timer_.start();
    } else {
        base_->show();
        valor_->setGeometry(twipsParaPx(30), twipsParaPx(30), twipsParaPx(3045 - 60), twipsParaPx(705 - 60));
        // The decimal separator is read off a sample: 1.1 comes back as "1.1" or "1,1" and the
        // character at index 1 decides. Anything but a point counts as a comma.
        const QString um = formataNumero(1.1, QStringLiteral("#.0"));
        separador_ = um.size() > 1 && um[1] == '.' ? QChar('.') : QChar(',');
        texto_ = QStringLiteral("0");
        casas_.Limpa();
        valor_->setValor(0);
    }
    // Cleared before every showing, so a dialog that ends by any way other than confirma() does
    // not report the previous confirmation.
    bOk = false;
    if (Dono) {
        QPoint c = Dono->mapToGlobal(Dono->rect().center());
        move(c - QPoint(width() / 2, height() / 2));
    }
    exec();
}

void frm2012Moeda::mostraValor() { valor_->setValor(textoParaMoedaLocal(texto_).toDouble()); }

void frm2012Moeda::caracter(const QString& t)
{
    // The key is checked before anything changes, so a refused one leaves both the text and the
    // display as they were.
    if (!casas_.Aceita(texto_, separador_, CasasTeclado::DoFormato(formatoVendas()), t == ".")) return;
    if (t == ".") {
        // The keypad's "." stands for the local separator, and a second one is ignored. A lone "0"
        // is kept before it but replaced by a digit: "0" then "7" gives "7", while "0", ".", "5"
        // gives "0,5".
        if (!texto_.contains(separador_)) texto_ += separador_;
    } else if (texto_ == "0") {
        texto_ = t;
    } else {
        texto_ += t;
    }
    mostraValor();
}

void frm2012Moeda::apaga()
{
    // Clears the whole amount rather than the last character; the Backspace key on the keyboard
    // does the same.
    texto_ = QStringLiteral("0");
    casas_.Limpa();
    mostraValor();
}

void frm2012Moeda::moeda(int i)
{
    const Currency v = textoParaMoeda(moeda_[i]->Tag());
    // The press adds to whatever is there, typed or summed: "12" and then the 0.50 coin make
    // 12.50. The sum is written back in the sales format, so the next press or confirma() can
    // parse it again.
    const Currency total = textoParaMoedaLocal(texto_) + v;
    texto_ = formataNumero(total.toDouble(), formatoVendas());
    casas_.Limpa();
    valor_->setValor(total.toDouble());
}

void frm2012Moeda::confirma()
{
    bOk = true;
    // The amount is stored before done() ends exec(), so the caller finds it ready when ShowEcran
    // returns.
    ValorEuros = textoParaMoedaLocal(texto_);
    hide();
    done(QDialog::Accepted);
}

void frm2012Moeda::abandona()
{
    bOk = false;
    hide();
    done(QDialog::Rejected);
}

// The base handler is not called, because QDialog would close the pad on Escape. Only the digits
// and Backspace act; a typed point or comma is swallowed.
void frm2012Moeda::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (t.size() == 1 && t[0] >= '0' && t[0] <= '9') {
        caracter(t);
        return;
    }
    if (e->key() == Qt::Key_Backspace) {
        apaga();
        return;
    }
    // Enter, Escape and the rest do nothing here.
    e->accept();
}

} // namespace widgets
