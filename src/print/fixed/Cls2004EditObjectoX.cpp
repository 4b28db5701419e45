/*
 * Stores a layout element's properties as texts and style values in one grid column and one style.
 * The caller binds a grid, then selects with AddColumn or SetColumn; from there the accessors go
 * through col() and est(), which throw while nothing is selected. Plain properties map to one
 * attribute each, while position, size and the small settings are packed at fixed places in two
 * shared texts, so each write must keep those texts' lengths. The grid is borrowed and must
 * outlive its use here.
 */
#include "print/fixed/Cls2004EditObjectoX.h"

#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <algorithm>

namespace {

// The widths add up to 13 and the fields touch without gaps: Visivel takes positions 3 to 5 and
// Rotacao 6 to 9, so Extenso starts at 10.
struct PosicaoFlag {
    int inicio, tamanho; // 0-based
};
// Codes 1 to 8: AjustaImagem, TemImagem, Tipo, Visivel, Rotacao, Extenso, Especial, Linha.
constexpr PosicaoFlag kFlags[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {6, 4}, {10, 1}, {11, 1}, {12, 1}};

// Gives exactly 20 characters, padded on the left: 1500 becomes 16 blanks and "1500". The format
// has no decimal places, so fractions are not stored.
QString campoDimensao(float v)
{
    return (QString(20, u' ') + platform::Format(double(v), QStringLiteral("###"))).right(20);
}

} // namespace

void Cls2004EditObjectoX::setGrelha(GrelhaLayout* g)
{
    grelha_ = g;
    versao07_ = false;
    email_ = false;
}

GrelhaLayout::Coluna& Cls2004EditObjectoX::col() const
{
    if (!coluna_) throw platform::VbError(91, QStringLiteral("Nenhum elemento seleccionado."));
    return *coluna_;
}

GrelhaLayout::Estilo& Cls2004EditObjectoX::est() const
{
    if (!estilo_) throw platform::VbError(91, QStringLiteral("Nenhum estilo seleccionado."));
    return *estilo_;
}

// For n = 3 it creates column "E3" and style "F3" and selects both. A column key already in the
// grid gives false and leaves the earlier selection in place, so the answer must be checked before
// writing properties.
bool Cls2004EditObjectoX::AddColumn(qint16 n)
{
    try {
        if (!grelha_) throw platform::VbError(91, QStringLiteral("Sem grelha."));
        GrelhaLayout::Coluna& c = grelha_->AddColuna(QStringLiteral("E%1").arg(n));
        c.Caption = c.Key;
        coluna_ = &c;
        estilo_ = &grelha_->AddEstilo(QStringLiteral("F%1").arg(n));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Like AddColumn, but the pair must exist; when the column isn't found the previous element stays
// selected.
bool Cls2004EditObjectoX::SetColumn(qint16 n)
{
    try {
        if (!grelha_) throw platform::VbError(91, QStringLiteral("Sem grelha."));
        coluna_ = &grelha_->ColunaDe(QStringLiteral("E%1").arg(n));
        estilo_ = &grelha_->EstiloDe(QStringLiteral("F%1").arg(n));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// These numbers are kept as text in the column and parsed at each read.
qint16 Cls2004EditObjectoX::ViasVer() const { return qint16(platform::Val(col().Tag2)); }
qint16 Cls2004EditObjectoX::CampoID() const { return qint16(platform::Val(col().DataField)); }
qint16 Cls2004EditObjectoX::Seccao() const { return qint16(platform::Val(col().GroupFormat)); }

Currency Cls2004EditObjectoX::LetraSize() const { return Currency::fromText(QString::number(est().Font.pointSizeF(), 'f', 4)); }

void Cls2004EditObjectoX::setLetraSize(double v)
{
    // The style keeps the size as money: four decimals.
    est().Font.setPointSizeF(Currency::fromText(QString::number(v, 'f', 4)).toDouble());
}

void Cls2004EditObjectoX::WriteDimensoesCampo(qint16 posicao, float valor)
{
    if (posicao < 1 || posicao > 4) throw platform::VbError(5, QStringLiteral("Posição de dimensão inválida: %1").arg(posicao));
    const QString t = col().GroupPrompt.leftJustified(85, u' ', true);
    const int s = (posicao - 1) * 20;
    // Replaces one field and keeps the other three, with a total of 80. For position 2, s is 20:
    // the first 20 characters stay, the new field follows, and 40 more are copied from position
    // 40.
    col().GroupPrompt = t.left(s) + campoDimensao(valor) + t.mid(s + 20, 60 - s);
}

// Parses all four fields at once; a short or empty text is padded first, so the missing fields are
// blank.
void Cls2004EditObjectoX::ReadDimensoesCampo()
{
    const QString t = col().GroupPrompt.leftJustified(80, u' ');
    topo_ = float(platform::Val(t.mid(0, 20)));
    esquerda_ = float(platform::Val(t.mid(20, 20)));
    largura_ = float(platform::Val(t.mid(40, 20)));
    altura_ = float(platform::Val(t.mid(60, 20)));
}

// Each getter parses the text again, so it sees the latest write and the selected element; the
// members are only a scratch copy.
float Cls2004EditObjectoX::Esquerda() { ReadDimensoesCampo(); return esquerda_; }
float Cls2004EditObjectoX::Largura() { ReadDimensoesCampo(); return largura_; }
float Cls2004EditObjectoX::Altura() { ReadDimensoesCampo(); return altura_; }
float Cls2004EditObjectoX::Topo() { ReadDimensoesCampo(); return topo_; }

QString Cls2004EditObjectoX::flag(int codigo) const
{
    const PosicaoFlag p = kFlags[codigo - 1];
    // Padding lets a text never written be read: its settings come out blank, which the yes/no
    // properties take as false.
    return col().EmptyGroupCaption.leftJustified(13, u' ', true).mid(p.inicio, p.tamanho);
}

void Cls2004EditObjectoX::WriteFlagCampo(int codigo, const QString& valor)
{
    const PosicaoFlag p = kFlags[codigo - 1];
    // Pads and cuts to exactly 13 characters. The value must then be as long as its field, or the
    // settings after it would shift.
    QString t = col().EmptyGroupCaption.leftJustified(20, u' ').left(13);
    t.replace(p.inicio, p.tamanho, valor);
    col().EmptyGroupCaption = t;
}

void Cls2004EditObjectoX::escreveFlag(int codigo, qint16 v)
{
    // A number wider than its positions is held at the widest it fits, so the other
    // settings keep their places.
    const PosicaoFlag p = kFlags[codigo - 1];
    const int maximo = p.tamanho == 1 ? 9 : p.tamanho == 3 ? 999 : 9999;
    // Negative numbers become 0. A Tipo of 12 is stored as "9", a Visivel of 1200 as "999" and a
    // Rotacao of 90 as "0090".
    const int n = std::clamp(int(v), 0, maximo);
    WriteFlagCampo(codigo, QString::number(n).rightJustified(p.tamanho == 1 ? 1 : p.tamanho, u'0'));
}

qint16 Cls2004EditObjectoX::Tipo() const { return qint16(platform::Val(flag(3).trimmed())); }
qint16 Cls2004EditObjectoX::Visivel() const { return qint16(platform::Val(flag(4).trimmed())); }
qint16 Cls2004EditObjectoX::Rotacao() const { return qint16(platform::Val(flag(5).trimmed())); }
