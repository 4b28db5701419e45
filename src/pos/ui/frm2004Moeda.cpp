/*
 * Keeps the amount being entered as text in texto_ and shows its converted value after each key or
 * touch. Digits and the separator edit that text through Tecla, while Moeda converts it, adds a
 * note or coin and writes the formatted sum back. OK converts the text once more into ValorEuros.
 * The text is therefore the one source of the amount, and code that changes it must also refresh
 * the display. ReloadForm resets the text and the separator, and the constructor ends with it so
 * that a new pad is ready.
 */
#include "pos/ui/frm2004Moeda.h"

#include "base/Servicos.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Twips.h"
#include "widgets/BtnEnh.h"
#include "widgets/DVViewValor.h"
#include "widgets/HotButton2a.h"
#include "widgets/frm2012Moeda.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>

using platform::twipsToPixels;

namespace {

// Notes and coins: value, face drawn, place in twips.
struct MoedaPad {
    // valor is what gets added and is written with a point; face is only the caption drawn,
    // written with a comma.
    const char* valor;
    const char* face;
    int left, top, w, h;
};
// The position matters: it is the index in btMoeda and the argument of Moeda, and the first six
// entries are drawn as notes. A new note must go among them and the limit 6 must move with it, as
// must the count 14.
const MoedaPad moedasPad[14] = {
    {"5", "5", 3120, 0, 1545, 855},          {"10", "10", 3120, 894, 1545, 855},    {"20", "20", 3120, 1788, 1545, 855},
    {"50", "50", 3120, 2682, 1545, 855},     {"100", "100", 3120, 3576, 1545, 855}, {"200", "200", 3120, 4470, 1545, 855},
    {"2", "2", 4710, 0, 1335, 1305},         {"1", "1", 4710, 1340, 1335, 1305},    {"0.5", "0,50", 4710, 2680, 1335, 1305},
    {"0.2", "0,20", 4710, 4020, 1335, 1305}, {"0.1", "0,10", 6090, 0, 1335, 1305},  {"0.05", "0,05", 6090, 1340, 1335, 1305},
    {"0.02", "0,02", 6090, 2680, 1335, 1305}, {"0.01", "0,01", 6090, 4020, 1335, 1305},
};

} // namespace

frm2004Moeda::frm2004Moeda(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setModal(true);
    // The extra 180 is a margin of 90 on each side of the base frame.
    setFixedSize(twipsToPixels(7455 + 180), twipsToPixels(5325 + 180));
    auto* base = new QFrame(this);
    base->setGeometry(twipsToPixels(90), twipsToPixels(90), twipsToPixels(7455), twipsToPixels(5325));
    auto* lblVisor = new QLabel(base);
    lblVisor->setFrameShape(QFrame::Panel);
    lblVisor->setFrameShadow(QFrame::Sunken);
    lblVisor->setGeometry(0, 0, twipsToPixels(3045), twipsToPixels(765));
    valor = new widgets::DVViewValor(base);
    QFont vf = valor->ValorFont();
    vf.setPointSize(22);
    vf.setBold(true);
    valor->setValorFont(vf);
    valor->setGeometry(lblVisor->x() + twipsToPixels(30), lblVisor->y() + twipsToPixels(30), lblVisor->width() - twipsToPixels(60),
                       lblVisor->height() - twipsToPixels(60));
    // Keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 . Limpar
    static const int ordem[12] = {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11};
    QFont kf = font();
    kf.setPointSize(18);
    kf.setBold(true);
    for (int k = 0; k < 12; ++k) {
        // k is the place on the pad and i the key's number. For k = 9, the fourth row's first
        // place, i is 0, x is 0 and y is 780 + 3 * 900 = 3480.
        const int i = ordem[k];
        auto* b = new widgets::BtnEnh(base);
        b->setGeometry(twipsToPixels((k % 3 == 0 ? 0 : k % 3 == 1 ? 1020 : 2070)), twipsToPixels(780 + (k / 3) * 900), twipsToPixels(975),
                       twipsToPixels(855));
        b->setText(i < 10 ? QString::number(i) : i == 10 ? QString(separador_) : QStringLiteral("Limpar"));
        b->setFont(i == 11 ? font() : kf);
        // Without focus, a touched key cannot be pressed again by the space bar.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QAbstractButton::clicked, this, [this, i] { Tecla(i); });
        BtTecla[i] = b;
    }
    for (int i = 0; i < 14; ++i) {
        const MoedaPad& m = moedasPad[i];
        auto* b = new widgets::HotButton2a(base);
        b->setGeometry(twipsToPixels(m.left), twipsToPixels(m.top), twipsToPixels(m.w), twipsToPixels(m.h));
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackColor(0x00F4F0EC);
        b->copyNormalToStates();
        b->setImage(widgets::DesenhaMoeda(QString::fromLatin1(m.face), i < 6, b->size() - QSize(10, 8)));
        connect(b, &QAbstractButton::clicked, this, [this, i] { Moeda(i); });
        btMoeda[i] = b;
    }
    btOk = new widgets::BtnEnh(base);
    btOk->setGeometry(0, twipsToPixels(4410), twipsToPixels(1635), twipsToPixels(915));
    btOk->setPicture(style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(40));
    btCancel = new widgets::BtnEnh(base);
    btCancel->setGeometry(twipsToPixels(1650), twipsToPixels(4410), twipsToPixels(1395), twipsToPixels(915));
    btCancel->setPicture(style()->standardIcon(QStyle::SP_DialogCancelButton).pixmap(40));
    // Picture keys: named for a screen reader.
    btOk->setAccessibleName(QStringLiteral("Confirmar"));
    btCancel->setAccessibleName(QStringLiteral("Cancelar"));
    for (widgets::BtnEnh* b : {btOk, btCancel}) b->setFocusPolicy(Qt::NoFocus);
    connect(btOk, &QAbstractButton::clicked, this, [this] {
        bOk = true;
        // Stored before the dialog closes, so the amount is ready when the caller regains control.
        ValorEuros = valorTexto();
        hide();
        accept();
    });
    connect(btCancel, &QAbstractButton::clicked, this, [this] {
        bOk = false;
        hide();
        reject();
    });
    ReloadForm();
}

frm2004Moeda& frm2004Moeda::instancia()
{
    // The QPointer turns null if the dialog is destroyed, for example along with a parent given to
    // it later, and the next call then creates a new one. Do not hold the returned reference
    // beyond such a deletion.
    static QPointer<frm2004Moeda> f;
    if (!f) f = new frm2004Moeda;
    return *f;
}

void frm2004Moeda::ReloadForm()
{
    // Formatting 1.1 gives "1.1" or "1,1", so the second character is the separator in use.
    // Anything other than a point is taken as a comma.
    const QString s = platform::Format(1.1, QStringLiteral("#.0"));
    separador_ = s.size() > 1 && s[1] == u'.' ? u'.' : u',';
    // The decimal key shows the mark it types, the display's own ("0,00": ",").
    BtTecla[10]->setText(QString(separador_));
    texto_ = QStringLiteral("0");
    valor->setValor(0);
    // The station's keypad look, where the program holds its pictures.
    const int n = clsVunkeCfg::instancia().CfgPosto().TecladoNum() + 1;
    const QPixmap up = base::servicos().imagemLista(QStringLiteral("ImgTeclado"), QStringLiteral("UP%1").arg(n));
    // With no picture found, the keys keep the look they had.
    for (widgets::BtnEnh* b : BtTecla)
        if (!up.isNull()) b->setPicture(up);
    bOk = false;
}

Currency frm2004Moeda::valorTexto() const
{
    return DV2004RotinasBase::TextoParaMoedaLocal(texto_);
}

void frm2004Moeda::mostra() { valor->setValor(valorTexto().toDouble()); }

void frm2004Moeda::Tecla(int i)
{
    if (i >= 0 && i <= 9) {
        // The length is tested before adding, so digits can bring the text to 13 characters. A
        // lone "0" is replaced, not extended, and after the separator two digits are the limit: 0,
        // 5, separator, 2, 5, 9 ends as "5,25" with the 9 ignored.
        if (texto_.size() <= 12) {
            const QString d = QString::number(i);
            const qsizetype sep = texto_.indexOf(separador_);
            if (texto_ == QStringLiteral("0")) texto_ = d;
            else if (sep >= 0) {
                if (texto_.size() - sep - 1 < 2) texto_ += d;
            } else {
                texto_ += d;
            }
        }
    } else if (i == 10) {
        // A second separator is ignored. On a fresh pad the first one gives "0,", so cents can be
        // keyed directly.
        if (!texto_.contains(separador_)) texto_ += separador_;
    } else if (i == 11) {
        texto_ = QStringLiteral("0");
    }
    mostra();
}

void frm2004Moeda::Moeda(int i)
{
    if (i < 0 || i >= 14) return;
    // The sum is made in Currency, and the double is used only for display. With "20" keyed,
    // touching the 0.5 coin gives 20.50.
    const Currency soma = valorTexto() + Currency::fromText(QString::fromLatin1(moedasPad[i].valor));
    QString formato = config::configBase().VendasFormato;
    if (formato.isEmpty()) formato = QStringLiteral("#,##0.00");
    // The total passes to the next touch only as this text, so the format decides how many
    // decimals survive. With the default format two decimals are already present, and further
    // digits are refused until "Limpar".
    texto_ = platform::Format(soma, formato);
    valor->setValor(soma.toDouble());
}

void frm2004Moeda::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (t.size() == 1 && t[0] >= u'0' && t[0] <= u'9') Tecla(t[0].digitValue());
    else if (e->key() == Qt::Key_Backspace) Tecla(11);
    else QWidget::keyPressEvent(e); // no key of its own for OK or Cancel, Esc included
}
