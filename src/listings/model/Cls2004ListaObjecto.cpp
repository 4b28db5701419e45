#include "listings/model/Cls2004ListaObjecto.h"

#include "db/RotinasSQL.h"
#include "listings/model/CamposGrelha.h"
#include "listings/model/GrelhaListagem.h"
#include "platform/VbError.h"

#include <QLocale>
#include <cmath>

using namespace listamodelo;

namespace {

// Start (from 0) and width of the flag fields 1..25.
struct Campo {
    int p, w;
};
constexpr Campo kCampos[26] = {{0, 0},  {0, 1},  {1, 1},  {2, 1},  {3, 3},  {6, 4},  {10, 1}, {11, 1}, {12, 1},
                               {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 2}, {21, 1}, {22, 1},
                               {23, 1}, {24, 1}, {25, 10}, {35, 10}, {45, 1}, {46, 1}, {47, 1}, {48, 1}};

platform::VbError semElemento()
{
    return platform::VbError(91, QStringLiteral("Nenhum objecto da listagem seleccionado"));
}

QString primeiro(qint16 v) { return QString::number(v).left(1); }

} // namespace

bool Cls2004ListaObjecto::SetColumn(int n)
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

bool Cls2004ListaObjecto::AddColumn(int n)
{
    if (!grelha_) return false;
    const QString c = QStringLiteral("E%1").arg(n), e = QStringLiteral("F%1").arg(n);
    if (!grelha_->AddColuna(c)) return false;
    coluna_ = c;
    elemento_ = n;
    if (!grelha_->AddEstilo(e)) return false;
    estilo_ = e;
    return true;
}

ColunaGrelhaListagem& Cls2004ListaObjecto::coluna() const
{
    ColunaGrelhaListagem* c = grelha_ && !coluna_.isEmpty() ? grelha_->Coluna(coluna_) : nullptr;
    if (!c) throw semElemento();
    return *c;
}

EstiloGrelhaListagem& Cls2004ListaObjecto::estilo() const
{
    EstiloGrelhaListagem* e = grelha_ && !estilo_.isEmpty() ? grelha_->Estilo(estilo_) : nullptr;
    if (!e) throw semElemento();
    return *e;
}

QString Cls2004ListaObjecto::ReadFlagsCampo(int campo) const
{
    const QString t = Ajusta(coluna().TextoFlags, 50);
    if (campo < 1 || campo > 25) return {};
    return t.mid(kCampos[campo].p, kCampos[campo].w);
}

void Cls2004ListaObjecto::WriteFlagsCampo(int campo, const QString& valor)
{
    ColunaGrelhaListagem& c = coluna();
    QString t = Ajusta(c.TextoFlags, 50);
    if (campo < 1 || campo > 25) return;
    const Campo k = kCampos[campo];
    if (campo <= 12) {
        // Joined: a longer text moves every later field.
        t = t.left(k.p) + valor + t.mid(k.p + k.w);
    } else {
        t.replace(k.p, k.w, Ajusta(valor, k.w));
    }
    c.TextoFlags = t;
}

bool Cls2004ListaObjecto::flag(int campo) const { return NumeroCampo(ReadFlagsCampo(campo)) == 1; }
qint16 Cls2004ListaObjecto::numero(int campo) const { return qint16(NumeroCampo(ReadFlagsCampo(campo))); }

bool Cls2004ListaObjecto::QrCode() const { return flag(24); }
void Cls2004ListaObjecto::setQrCode(bool v) { setFlag(24, v); }
qint16 Cls2004ListaObjecto::ErrorCorrectionLevel() const { return numero(25); }
void Cls2004ListaObjecto::setErrorCorrectionLevel(qint16 v) { WriteFlagsCampo(25, primeiro(v)); }
qint16 Cls2004ListaObjecto::SaltoPagina() const { return numero(23); }
void Cls2004ListaObjecto::setSaltoPagina(qint16 v) { setFlag(23, v == 1); }
bool Cls2004ListaObjecto::ShowDesc() const { return flag(22); }
void Cls2004ListaObjecto::setShowDesc(bool v) { setFlag(22, v); }
bool Cls2004ListaObjecto::CodBarras() const { return flag(13); }
void Cls2004ListaObjecto::setCodBarras(bool v) { setFlag(13, v); }
qint16 Cls2004ListaObjecto::BarRotacao() const { return numero(14); }
void Cls2004ListaObjecto::setBarRotacao(qint16 v) { WriteFlagsCampo(14, primeiro(v)); }
qint16 Cls2004ListaObjecto::BarType() const { return numero(15); }
void Cls2004ListaObjecto::setBarType(qint16 v) { WriteFlagsCampo(15, QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'))); }
bool Cls2004ListaObjecto::C128User() const { return flag(16); }
void Cls2004ListaObjecto::setC128User(bool v) { setFlag(16, v); }
bool Cls2004ListaObjecto::C39Ascii() const { return flag(17); }
void Cls2004ListaObjecto::setC39Ascii(bool v) { setFlag(17, v); }
bool Cls2004ListaObjecto::CheckDigit() const { return flag(18); }
void Cls2004ListaObjecto::setCheckDigit(bool v) { setFlag(18, v); }
bool Cls2004ListaObjecto::MatchFrame() const { return flag(19); }
void Cls2004ListaObjecto::setMatchFrame(bool v) { setFlag(19, v); }
float Cls2004ListaObjecto::DimX() const { return float(DV2004RotinasBase::TextoParaMoeda(ReadFlagsCampo(20).trimmed()).toDouble()); }
void Cls2004ListaObjecto::setDimX(float v) { WriteFlagsCampo(20, QLocale::system().toString(double(v), 'f', 3)); }
float Cls2004ListaObjecto::BarHeight() const { return float(DV2004RotinasBase::TextoParaMoeda(ReadFlagsCampo(21).trimmed()).toDouble()); }
void Cls2004ListaObjecto::setBarHeight(float v) { WriteFlagsCampo(21, QLocale::system().toString(double(v), 'f', 3)); }
bool Cls2004ListaObjecto::Linha() const { return flag(12); }
void Cls2004ListaObjecto::setLinha(bool v) { setFlag(12, v); }
qint16 Cls2004ListaObjecto::TotaisTipo() const { return numero(11); }
void Cls2004ListaObjecto::setTotaisTipo(qint16 v) { WriteFlagsCampo(11, QString::number(v)); }
qint16 Cls2004ListaObjecto::TotaisResumo() const { return numero(10); }
void Cls2004ListaObjecto::setTotaisResumo(qint16 v) { WriteFlagsCampo(10, QString::number(v)); }
qint16 Cls2004ListaObjecto::TotaisGrupo() const { return numero(9); }
void Cls2004ListaObjecto::setTotaisGrupo(qint16 v) { WriteFlagsCampo(9, QString::number(v)); }
qint16 Cls2004ListaObjecto::TotaisFuncao() const { return numero(8); }
void Cls2004ListaObjecto::setTotaisFuncao(qint16 v) { WriteFlagsCampo(8, QString::number(v)); }
bool Cls2004ListaObjecto::Extenso() const { return flag(6); }
void Cls2004ListaObjecto::setExtenso(bool v) { setFlag(6, v); }
bool Cls2004ListaObjecto::Especial() const { return flag(7); }
void Cls2004ListaObjecto::setEspecial(bool v) { setFlag(7, v); }
qint16 Cls2004ListaObjecto::Rotacao() const { return qint16(NumeroCampo(ReadFlagsCampo(5).trimmed())); }
void Cls2004ListaObjecto::setRotacao(qint16 v) { WriteFlagsCampo(5, QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'))); }
qint16 Cls2004ListaObjecto::Tipo() const { return numero(3); }
void Cls2004ListaObjecto::setTipo(qint16 v) { WriteFlagsCampo(3, QString::number(v)); }
qint16 Cls2004ListaObjecto::Visivel() const { return qint16(NumeroCampo(ReadFlagsCampo(4).trimmed())); }
void Cls2004ListaObjecto::setVisivel(qint16 v) { WriteFlagsCampo(4, QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'))); }
bool Cls2004ListaObjecto::TemImagem() const { return ReadFlagsCampo(2) == u"1"; }
void Cls2004ListaObjecto::setTemImagem(bool v) { setFlag(2, v); }
bool Cls2004ListaObjecto::AjustaImagem() const { return ReadFlagsCampo(1) == u"1"; }
void Cls2004ListaObjecto::setAjustaImagem(bool v) { setFlag(1, v); }

QString Cls2004ListaObjecto::cmdSQL() const { return coluna().Descricao; }
void Cls2004ListaObjecto::setCmdSQL(const QString& v) { coluna().Descricao = v; }
bool Cls2004ListaObjecto::Transparente() const { return coluna().SegundoLogico; }
void Cls2004ListaObjecto::setTransparente(bool v) { coluna().SegundoLogico = v; }
qint16 Cls2004ListaObjecto::Totais() const { return qint16(NumeroCampo(coluna().TextoTotais)); }
void Cls2004ListaObjecto::setTotais(qint16 v) { coluna().TextoTotais = QString::number(v); }
QString Cls2004ListaObjecto::nome() const { return coluna().TextoNome; }
void Cls2004ListaObjecto::setNome(const QString& v) { coluna().TextoNome = v; }
QString Cls2004ListaObjecto::CampoNome() const { return coluna().DefaultValue.trimmed(); }
void Cls2004ListaObjecto::setCampoNome(const QString& v) { coluna().DefaultValue = v.trimmed(); }
qint16 Cls2004ListaObjecto::AlignVertical() const { return qint16(coluna().SegundoAlinhamento); }
void Cls2004ListaObjecto::setAlignVertical(qint16 v) { coluna().SegundoAlinhamento = v; }
qint16 Cls2004ListaObjecto::AlignHorizontal() const { return qint16(coluna().TextAlignment); }
void Cls2004ListaObjecto::setAlignHorizontal(qint16 v) { coluna().TextAlignment = v; }
QString Cls2004ListaObjecto::Formato() const { return coluna().Format; }
void Cls2004ListaObjecto::setFormato(const QString& v) { coluna().Format = v; }
qint16 Cls2004ListaObjecto::Seccao() const { return qint16(NumeroCampo(coluna().TextoSeccao)); }
void Cls2004ListaObjecto::setSeccao(qint16 v) { coluna().TextoSeccao = QString::number(v); }
QString Cls2004ListaObjecto::texto() const { return coluna().Caption; }
void Cls2004ListaObjecto::setTexto(const QString& v) { coluna().Caption = v; }
bool Cls2004ListaObjecto::TemBorders() const { return coluna().Visible; }
void Cls2004ListaObjecto::setTemBorders(bool v) { coluna().Visible = v; }

quint32 Cls2004ListaObjecto::CorFundo() const { return estilo().BackColor; }
void Cls2004ListaObjecto::setCorFundo(quint32 v) { estilo().BackColor = v; }
quint32 Cls2004ListaObjecto::Cor() const { return estilo().ForeColor; }
void Cls2004ListaObjecto::setCor(quint32 v) { estilo().ForeColor = v; }
bool Cls2004ListaObjecto::LetraBold() const { return estilo().FontBold; }
void Cls2004ListaObjecto::setLetraBold(bool v) { estilo().FontBold = v; }
qint16 Cls2004ListaObjecto::LetraCharset() const { return qint16(estilo().FontCharset); }
void Cls2004ListaObjecto::setLetraCharset(qint16 v) { estilo().FontCharset = v; }
bool Cls2004ListaObjecto::LetraItalic() const { return estilo().FontItalic; }
void Cls2004ListaObjecto::setLetraItalic(bool v) { estilo().FontItalic = v; }
QString Cls2004ListaObjecto::LetraName() const { return estilo().FontName; }
void Cls2004ListaObjecto::setLetraName(const QString& v) { estilo().FontName = v; }
double Cls2004ListaObjecto::LetraSize() const { return std::round(estilo().FontSize * 10000) / 10000; }
void Cls2004ListaObjecto::setLetraSize(double v) { estilo().FontSize = std::round(v * 10000) / 10000; }
bool Cls2004ListaObjecto::LetraStrikethru() const { return estilo().FontStrikethru; }
void Cls2004ListaObjecto::setLetraStrikethru(bool v) { estilo().FontStrikethru = v; }
bool Cls2004ListaObjecto::LetraUnderline() const { return estilo().FontUnderline; }
void Cls2004ListaObjecto::setLetraUnderline(bool v) { estilo().FontUnderline = v; }
QByteArray Cls2004ListaObjecto::Imagem() const { return estilo().Picture; }

void Cls2004ListaObjecto::ReadDimensoesCampo() const
{
    LeDimensoes(coluna().PrefixoGrupo, topo_, esquerda_, largura_, altura_);
}

float Cls2004ListaObjecto::Esquerda() const { ReadDimensoesCampo(); return esquerda_; }
float Cls2004ListaObjecto::Largura() const { ReadDimensoesCampo(); return largura_; }
float Cls2004ListaObjecto::Altura() const { ReadDimensoesCampo(); return altura_; }
float Cls2004ListaObjecto::Topo() const { ReadDimensoesCampo(); return topo_; }

void Cls2004ListaObjecto::WriteDimensoesCampo(int campo, float valor)
{
    if (campo < 1 || campo > 4) return;
    ColunaGrelhaListagem& c = coluna();
    c.PrefixoGrupo = EscreveDimensao(c.PrefixoGrupo, campo, double(valor));
}
