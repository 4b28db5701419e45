/*
 * Shows one section of the layout grid as typed properties. Section n is the column "E<n>" with
 * the style "F<n>"; SetColumn selects an existing pair and AddColumn creates one, and either has
 * to come before the properties are used. Nothing is held but the keys: coluna() finds the record
 * again at each access. Nine small properties share the column's flag text, one field each, and
 * the others are kept in ordinary column members.
 */
#include "listings/model/cls2004ListaObjSeccao.h"

#include "listings/model/CamposGrelha.h"
#include "listings/model/GrelhaListagem.h"
#include "platform/VbError.h"

#include <QLocale>

using namespace listamodelo;

namespace {

// Character (from 0) of the section flag fields 1..9; field 3 is four characters from 8.
constexpr int kPosicao[10] = {-1, 0, 1, 8, 2, 3, 4, 5, 6, 7};

// For flag fields one character wide. Only the first character of the number is kept, 3 as "3" but
// 12 as "1", so values should lie from 0 to 9.
QString primeiroSeccao(qint16 v) { return QString::number(v).left(1); }

} // namespace

// When the column is missing the former selection stays. When only the style is missing, the
// result is false but coluna_ and elemento_ already name the new section.
bool cls2004ListaObjSeccao::SetColumn(int n)
{
    if (!grelha_) return false;
    const QString c = QStringLiteral("E%1").arg(n), e = QStringLiteral("F%1").arg(n);
    if (!grelha_->Coluna(c)) return false;
    coluna_ = c;
    elemento_ = n;
    if (!grelha_->Estilo(e)) return false;
    estilo_ = e;
    return true;
}

bool cls2004ListaObjSeccao::AddColumn(int n)
{
    if (!grelha_) return false;
    const QString c = QStringLiteral("E%1").arg(n), e = QStringLiteral("F%1").arg(n);
    // Refused when the key is taken, ignoring case. A column added here stays in the grid even if
    // its style is then refused.
    if (!grelha_->AddColuna(c)) return false;
    coluna_ = c;
    elemento_ = n;
    if (!grelha_->AddEstilo(e)) return false;
    estilo_ = e;
    return true;
}

// Searched by key each time because adding a column can move all the records in memory. For the
// same reason the reference should not be kept across an addition.
ColunaGrelhaListagem& cls2004ListaObjSeccao::coluna() const
{
    ColunaGrelhaListagem* c = grelha_ && !coluna_.isEmpty() ? grelha_->Coluna(coluna_) : nullptr;
    if (!c) throw platform::VbError(91, QStringLiteral("Nenhuma secção da listagem seleccionada"));
    return *c;
}

QString cls2004ListaObjSeccao::ReadFlagsCampo(int campo) const
{
    const QString t = Ajusta(coluna().TextoFlags, 20);
    if (campo < 1 || campo > 9) return {};
    // Field 5, for example, is the single character at position 3, and field 3 the characters 8 to
    // 11. A field number outside 1 to 9 gives an empty text.
    return t.mid(kPosicao[campo], campo == 3 ? 4 : 1);
}

void cls2004ListaObjSeccao::WriteFlagsCampo(int campo, const QString& valor)
{
    ColunaGrelhaListagem& c = coluna();
    QString t = Ajusta(c.TextoFlags, 20).left(16);
    if (campo < 1 || campo > 9) return;
    // Field 3 closes the text: the first eight characters are kept, the four new ones follow, and
    // anything after them is dropped. The other fields replace one character in place.
    if (campo == 3) t = t.left(8) + Ajusta(valor, 4);
    else t[kPosicao[campo]] = Ajusta(valor, 1)[0];
    c.TextoFlags = t;
}

bool cls2004ListaObjSeccao::flag(int campo) const { return ReadFlagsCampo(campo) == u"1"; }
qint16 cls2004ListaObjSeccao::numero(int campo) const { return qint16(NumeroCampo(ReadFlagsCampo(campo))); }

// Some properties use column members whose names say something else: the orientation is in
// DefaultValue, the lower measure in Caption and the column spacing in Width.
qint16 cls2004ListaObjSeccao::Orientacao() const { return qint16(NumeroCampo(coluna().DefaultValue)); }
void cls2004ListaObjSeccao::setOrientacao(qint16 v) { coluna().DefaultValue = QString::number(v); }
// setInferior writes with the system's decimal sign, so a comma is turned into a point before the
// number is read.
float cls2004ListaObjSeccao::Inferior() const
{
    QString t = coluna().Caption;
    const qsizetype virgula = t.indexOf(u',');
    if (virgula >= 0) t[virgula] = u'.';
    return float(NumeroCampo(t));
}
// Nine significant digits are enough to bring a float back unchanged. The group separator has to
// go: where 1234.5 is written "1.234,5", Inferior would otherwise meet two points.
void cls2004ListaObjSeccao::setInferior(float v) { coluna().Caption = QLocale::system().toString(double(v), 'g', 9).remove(QLocale::system().groupSeparator()); }
bool cls2004ListaObjSeccao::Seguidos() const { return flag(9); }
void cls2004ListaObjSeccao::setSeguidos(bool v) { WriteFlagsCampo(9, v ? QStringLiteral("1") : QStringLiteral("0")); }
qint16 cls2004ListaObjSeccao::Repetir() const { return numero(8); }
void cls2004ListaObjSeccao::setRepetir(qint16 v) { WriteFlagsCampo(8, primeiroSeccao(v)); }
qint16 cls2004ListaObjSeccao::JuntoCom() const { return numero(7); }
void cls2004ListaObjSeccao::setJuntoCom(qint16 v) { WriteFlagsCampo(7, primeiroSeccao(v)); }
bool cls2004ListaObjSeccao::MaterJunto() const { return flag(6); }
void cls2004ListaObjSeccao::setMaterJunto(bool v) { WriteFlagsCampo(6, v ? QStringLiteral("1") : QStringLiteral("0")); }
QString cls2004ListaObjSeccao::campo() const { return coluna().Descricao; }
void cls2004ListaObjSeccao::setCampo(const QString& v) { coluna().Descricao = v; }
qint16 cls2004ListaObjSeccao::SaltoColuna() const { return numero(5); }
void cls2004ListaObjSeccao::setSaltoColuna(qint16 v) { WriteFlagsCampo(5, primeiroSeccao(v)); }
qint16 cls2004ListaObjSeccao::EspColunas() const { return qint16(coluna().Width); }
void cls2004ListaObjSeccao::setEspColunas(qint16 v) { coluna().Width = v; }
qint16 cls2004ListaObjSeccao::DirColunas() const { return numero(4); }
void cls2004ListaObjSeccao::setDirColunas(qint16 v) { WriteFlagsCampo(4, primeiroSeccao(v)); }
qint16 cls2004ListaObjSeccao::NumColunas() const { return numero(3); }
// Padded with zeros to the four characters of the field: 3 is kept as "0003".
void cls2004ListaObjSeccao::setNumColunas(qint16 v) { WriteFlagsCampo(3, QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'))); }
bool cls2004ListaObjSeccao::Colunas() const { return flag(2); }
void cls2004ListaObjSeccao::setColunas(bool v) { WriteFlagsCampo(2, v ? QStringLiteral("1") : QStringLiteral("0")); }
bool cls2004ListaObjSeccao::Visivel() const { return coluna().Visible; }
void cls2004ListaObjSeccao::setVisivel(bool v) { coluna().Visible = v; }
qint16 cls2004ListaObjSeccao::SaltoPagina() const { return numero(1); }
void cls2004ListaObjSeccao::setSaltoPagina(qint16 v) { WriteFlagsCampo(1, primeiroSeccao(v)); }
bool cls2004ListaObjSeccao::PodeCrescer() const { return coluna().SegundoLogico; }
void cls2004ListaObjSeccao::setPodeCrescer(bool v) { coluna().SegundoLogico = v; }
qint16 cls2004ListaObjSeccao::Seccao() const { return qint16(NumeroCampo(coluna().TextoSeccao)); }
void cls2004ListaObjSeccao::setSeccao(qint16 v) { coluna().TextoSeccao = QString::number(v); }

// The four values are zeroed first, so with no section selected the dimensions read as 0, where
// the other properties throw error 91 through coluna().
void cls2004ListaObjSeccao::ReadDimensoesCampo() const
{
    topo_ = esquerda_ = largura_ = altura_ = 0;
    const ColunaGrelhaListagem* c = grelha_ && !coluna_.isEmpty() ? grelha_->Coluna(coluna_) : nullptr;
    if (c) LeDimensoes(c->PrefixoGrupo, topo_, esquerda_, largura_, altura_);
}

// Each of these four reads the dimension text anew, so a change made directly in the grid is seen
// at once.
float cls2004ListaObjSeccao::Esquerda() const { ReadDimensoesCampo(); return esquerda_; }
float cls2004ListaObjSeccao::Largura() const { ReadDimensoesCampo(); return largura_; }
float cls2004ListaObjSeccao::Altura() const { ReadDimensoesCampo(); return altura_; }
float cls2004ListaObjSeccao::Topo() const { ReadDimensoesCampo(); return topo_; }

void cls2004ListaObjSeccao::WriteDimensoesCampo(int campo, float valor)
{
    if (campo < 1 || campo > 4) return;
    ColunaGrelhaListagem& c = coluna();
    // The present text is passed in because all four dimensions share it and only one is being
    // set. The members such as topo_ are not updated here; the next read refreshes them.
    c.PrefixoGrupo = EscreveDimensao(c.PrefixoGrupo, campo, double(valor));
}
