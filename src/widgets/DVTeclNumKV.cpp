#include "widgets/DVTeclNumKV.h"

#include "widgets/Desenho.h"
#include "widgets/TouchPlatform.h"

#include <QPainter>

namespace widgets {

DVTeclNumKV::DVTeclNumKV(QWidget* parent) : ControloTouch(parent)
{
    teclaFont_ = QFont(QStringLiteral("Arial"));
    teclaFont_.setPointSizeF(20);
    teclaFont_.setBold(true);
    textFont_ = QFont(QStringLiteral("Arial"));
    textFont_.setPointSizeF(9);
    textFont_.setBold(true);
    const QStringList nomes = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "BACK", "OK", "ESC"};
    for (const QString& n : nomes) {
        auto* b = new BtnEnh(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setBorderMode(0);
        b->setShape(1);
        if (n.size() == 1) b->setText(n);
        teclas_.insert(n, b);
        if (n == "BACK") connect(b, &QAbstractButton::clicked, this, &DVTeclNumKV::OnBackSpace);
        else if (n == "OK") connect(b, &QAbstractButton::clicked, this, &DVTeclNumKV::OnReturn);
        else if (n == "ESC") connect(b, &QAbstractButton::clicked, this, &DVTeclNumKV::OnEscape);
        else connect(b, &QAbstractButton::clicked, this, [this, b] { emit OnCaracter(b->text().left(1)); });
    }
    teclas_["BACK"]->setPicture(simboloTeclado("LEFT", true));
    teclas_["OK"]->setPicture(simboloTeclado("ENTER", true));
    teclas_["ESC"]->setPicture(simboloTeclado("DEL", true));
    resize(twipsParaPx(3015), twipsParaPx(4545));
    aplicaCores();
}

BtnEnh* DVTeclNumKV::tecla(const QString& nome) const { return teclas_.value(nome); }

void DVTeclNumKV::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), corQt(backColor_));
    paintBorder(p);
}

void DVTeclNumKV::aplicaCores()
{
    for (auto it = teclas_.begin(); it != teclas_.end(); ++it) {
        const bool digito = it.key().size() == 1;
        BtnEnh* b = it.value();
        b->setMainColor(digito ? teclaFundo_ : outraFundo_);
        b->setForeColor(teclaTexto_);
        b->setSurroundColor(backColor_);
        b->setFont(digito ? teclaFont_ : textFont_);
    }
    teclas_["OK"]->setText(textOk_);
    teclas_["ESC"]->setText(textEscape_);
    update();
}

void DVTeclNumKV::layoutControl()
{
    struct Lugar {
        const char* nome;
        int col, lin, cols, lins;
    };
    static const Lugar k35[] = {{"7", 0, 0, 1, 1}, {"8", 1, 0, 1, 1}, {"9", 2, 0, 1, 1}, {"4", 0, 1, 1, 1},
                                {"5", 1, 1, 1, 1}, {"6", 2, 1, 1, 1}, {"1", 0, 2, 1, 1}, {"2", 1, 2, 1, 1},
                                {"3", 2, 2, 1, 1}, {"0", 0, 3, 1, 1}, {".", 1, 3, 1, 1}, {"BACK", 2, 3, 1, 1},
                                {"ESC", 0, 4, 1, 1}, {"OK", 1, 4, 2, 1}};
    static const Lugar k44[] = {{"7", 0, 0, 1, 1}, {"8", 1, 0, 1, 1}, {"9", 2, 0, 1, 1}, {"BACK", 3, 0, 1, 1},
                                {"4", 0, 1, 1, 1}, {"5", 1, 1, 1, 1}, {"6", 2, 1, 1, 1}, {"ESC", 3, 1, 1, 1},
                                {"1", 0, 2, 1, 1}, {"2", 1, 2, 1, 1}, {"3", 2, 2, 1, 1}, {"OK", 3, 2, 1, 2},
                                {"0", 0, 3, 2, 1}, {".", 2, 3, 1, 1}};
    static const Lugar k34[] = {{"7", 0, 0, 1, 1}, {"8", 1, 0, 1, 1}, {"9", 2, 0, 1, 1}, {"4", 0, 1, 1, 1},
                                {"5", 1, 1, 1, 1}, {"6", 2, 1, 1, 1}, {"1", 0, 2, 1, 1}, {"2", 1, 2, 1, 1},
                                {"3", 2, 2, 1, 1}, {"0", 0, 3, 1, 1}, {".", 1, 3, 1, 1}, {"BACK", 2, 3, 1, 1}};
    const Lugar* tab = k34;
    int n = 12, cols = 3, lins = 4;
    if (escReturn_ && escReturnDown_) {
        tab = k35;
        n = 14;
        lins = 5;
    } else if (escReturn_) {
        tab = k44;
        n = 14;
        cols = 4;
    }
    QRect in = innerRect();
    const double g = espaco_, W = in.width() * 15.0, H = in.height() * 15.0;
    const double kw = (W - (cols - 1) * g) / cols, kh = (H - (lins - 1) * g) / lins;
    for (BtnEnh* b : teclas_) b->hide();
    for (int i = 0; i < n; ++i) {
        const Lugar& l = tab[i];
        const double x = l.col * (kw + g), y = l.lin * (kh + g);
        const double w = l.cols * kw + (l.cols - 1) * g, h = l.lins * kh + (l.lins - 1) * g;
        BtnEnh* b = teclas_[l.nome];
        const int x0 = in.left() + twipsParaPx(x), y0 = in.top() + twipsParaPx(y);
        b->setGeometry(x0, y0, in.left() + twipsParaPx(x + w) - x0, in.top() + twipsParaPx(y + h) - y0);
        b->show();
    }
}

void DVTeclNumKV::setBackColor(quint32 c) { backColor_ = c; notifica("BackColor"); aplicaCores(); }
void DVTeclNumKV::setTeclaCorFundo(quint32 c) { teclaFundo_ = c; notifica("TeclaCorFundo"); aplicaCores(); }
void DVTeclNumKV::setTeclaCorTexto(quint32 c) { teclaTexto_ = c; notifica("TeclaCorTexto"); aplicaCores(); }
void DVTeclNumKV::setOutraCorFundo(quint32 c) { outraFundo_ = c; notifica("OutraCorFundo"); aplicaCores(); }
void DVTeclNumKV::setTextOk(const QString& t) { textOk_ = t; notifica("TextOk"); aplicaCores(); }
void DVTeclNumKV::setTextEscape(const QString& t) { textEscape_ = t; notifica("TextEscape"); aplicaCores(); }
void DVTeclNumKV::setTeclaFont(const QFont& f) { teclaFont_ = f; notifica("TeclaFont"); aplicaCores(); }
void DVTeclNumKV::setTextFont(const QFont& f) { textFont_ = f; notifica("TextFont"); aplicaCores(); }
void DVTeclNumKV::setEspacoTecla(float t) { espaco_ = t; notifica("EspacoTecla"); layoutControl(); }
void DVTeclNumKV::setEscReturn(bool v) { escReturn_ = v; notifica("EscReturn"); layoutControl(); }
void DVTeclNumKV::setEscReturnDown(bool v) { escReturnDown_ = v; notifica("EscReturnDown"); layoutControl(); }

void DVTeclNumKV::CoresTecladoNumerico(const std::function<quint32(int)>& cor)
{
    setBackColor(cor(31));
    setOutraCorFundo(cor(53));
    setTeclaCorTexto(cor(36));
    setTeclaCorFundo(cor(39));
}

void DVTeclNumKV::ReadProperties(const PropertyBag& b)
{
    const QFont amb = fonteAmbiente(this);
    backColor_ = b.ReadProperty("BackColor", 0x8000000Fu).toUInt();
    teclaFundo_ = b.ReadProperty("TeclaCorFundo", 0x00FFFFFFu).toUInt();
    teclaTexto_ = b.ReadProperty("TeclaCorTexto", 0x80000012u).toUInt();
    outraFundo_ = b.ReadProperty("OutraCorFundo", 0x8000000Fu).toUInt();
    textOk_ = b.ReadProperty("TextOk", QString()).toString();
    textEscape_ = b.ReadProperty("TextEscape", QString()).toString();
    teclaFont_ = b.ReadProperty("TeclaFont", amb).value<QFont>();
    textFont_ = b.ReadProperty("TextFont", amb).value<QFont>();
    espaco_ = b.ReadProperty("EspacoTecla", 30.0f).toFloat();
    escReturn_ = b.ReadProperty("EscReturn", true).toBool();
    escReturnDown_ = b.ReadProperty("EscReturnDown", true).toBool();
    aplicaCores();
    layoutControl();
}

void DVTeclNumKV::WriteProperties(PropertyBag& b) const
{
    const QFont amb = fonteAmbiente(this);
    b.WriteProperty("BackColor", backColor_, 0x8000000Fu);
    b.WriteProperty("TeclaCorFundo", teclaFundo_, 0x00FFFFFFu);
    b.WriteProperty("TeclaCorTexto", teclaTexto_, 0x80000012u);
    b.WriteProperty("OutraCorFundo", outraFundo_, 0x8000000Fu);
    b.WriteProperty("TextOk", textOk_, QString());
    b.WriteProperty("TextEscape", textEscape_, QString());
    b.WriteProperty("TeclaFont", teclaFont_, amb);
    b.WriteProperty("TextFont", textFont_, amb);
    b.WriteProperty("EspacoTecla", espaco_, 30.0f);
    b.WriteProperty("EscReturn", escReturn_, true);
    b.WriteProperty("EscReturnDown", escReturnDown_, true);
}

} // namespace widgets
