/*
 * Limits what can be typed in an amount field and converts between its text and a Currency. The
 * validator looks at the field's decimals and its negatives flag through pointers, so setFormato
 * and setNegativos count from the next key on, without a new validator.
 */
#include "pos/ui/NumeroDV.h"

#include "db/RotinasSQL.h"
#include "platform/Format.h"

#include <QKeyEvent>
#include <QValidator>

namespace {

// Digits, one separator, the decimals allowed and, where allowed, a leading minus.
class ValidaNumero : public QValidator {
public:
    ValidaNumero(const NumeroDV* campo, const bool* negativos) : QValidator(const_cast<NumeroDV*>(campo)), campo_(campo), negativos_(negativos) {}
    State validate(QString& s, int&) const override
    {
        int sep = -1;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c.isDigit()) continue;
            if (c == u'-' && i == 0 && *negativos_) continue;
            if ((c == u',' || c == u'.') && sep < 0 && campo_->Casas() > 0) {
                sep = i;
                continue;
            }
            return Invalid;
        }
        // With two decimals "12,34" passes and "12,345" is refused. Empty text and a lone "-"
        // pass, so that typing can begin.
        if (sep >= 0 && s.size() - sep - 1 > campo_->Casas()) return Invalid;
        // At most ten whole digits: far above any sale, far below the money type's limit.
        const qsizetype inteiros = (sep >= 0 ? sep : s.size()) - (s.startsWith(u'-') ? 1 : 0);
        if (inteiros > 10) return Invalid;
        return Acceptable;
    }

private:
    const NumeroDV* campo_;
    const bool* negativos_;
};

} // namespace

NumeroDV::NumeroDV(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new ValidaNumero(this, &negativos_));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { emit valorMudou(valor()); });
}

void NumeroDV::setFormato(const QString& formato)
{
    formato_ = formato;
    casas_ = DV2004RotinasBase::NumeroCasasDecimais(formato);
}

Currency NumeroDV::valor() const
{
    QString t = text().trimmed();
    t.replace(u'.', u',');
    // Half-typed amounts count as zero; a lone "." has already become ",".
    if (t.isEmpty() || t == u"-" || t == u",") return {};
    // The separator is always the comma here; read it without the regional grouping rules.
    return DV2004RotinasBase::TextoParaMoeda(t);
}

void NumeroDV::setValor(Currency v)
{
    const Currency r = platform::arredonda(v, casas_, platform::Rounding::HalfUp);
    QString t = r.toString(); // "." and no trailing zeros
    const qsizetype p = t.indexOf(u'.');
    QString inteiro = p < 0 ? t : t.left(p);
    // Puts back the zeros toString drops: 2.5 with two decimals is written "2,50".
    QString dec = p < 0 ? QString() : t.mid(p + 1);
    while (dec.size() < casas_) dec += u'0';
    t = casas_ > 0 ? inteiro + u',' + dec : inteiro;
    // Setting an equal text raises no textChanged, so the signal is sent by hand and listeners
    // hear of each setValor.
    if (t != text()) setText(t);
    else emit valorMudou(valor());
}

void NumeroDV::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->text() == u"&") {
        e->accept();
        focusNextChild();
        return;
    }
    // Raised before the validator sees the key, so a refused character counts as well.
    if (!e->text().isEmpty() && e->text()[0].isPrint()) emit teclaDigitada();
    QLineEdit::keyPressEvent(e);
}
