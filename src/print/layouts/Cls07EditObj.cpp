/*
 * Reads and writes the values of one layout row, kept in valores as text under lower-case names.
 * Dimensions and options can also be packed as fixed-width fields inside two longer texts,
 * "dimensoes" and "opcoes". texto() prefers a value under its own name and falls back on the
 * packed field; define() writes the packed field and drops the separate value, so that the two
 * cannot disagree.
 */
#include "print/layouts/Cls07EditObj.h"

#include "base/RotinasTexto.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"

#include <QLocale>

namespace {

const QString kTextoDimensoes = QStringLiteral("dimensoes");
const QString kTextoOpcoes = QStringLiteral("opcoes");

// How an option field is read: the character compared with "1"; the number at its start
// compared with 1; the number at its start; the number at the start of the trimmed text; the
// trimmed text as a number written with either separator.
enum class LeituraOpcao { Um, NumeroUm, Numero, NumeroAparado, Decimal };

struct CampoOpcoes {
    int inicio, largura; // 1-based
    LeituraOpcao leitura;
};

// The index is the field number given by CampoOpcao, so entry 0 is a blank filler. Field 5 takes
// characters 7 to 10. Characters 15 to 17 belong to no field and are kept as they are on writing.
const CampoOpcoes kCamposOpcoes[25] = {
    {},
    {1, 1, LeituraOpcao::Um},             {2, 1, LeituraOpcao::Um},           {3, 1, LeituraOpcao::Numero},   {4, 3, LeituraOpcao::NumeroAparado},
    {7, 4, LeituraOpcao::NumeroAparado},  {11, 1, LeituraOpcao::Um},          {12, 1, LeituraOpcao::Um},      {13, 1, LeituraOpcao::Um},
    {14, 1, LeituraOpcao::Um},            {18, 1, LeituraOpcao::NumeroUm},    {19, 1, LeituraOpcao::Numero},  {20, 2, LeituraOpcao::Numero},
    {22, 1, LeituraOpcao::NumeroUm},      {23, 1, LeituraOpcao::NumeroUm},    {24, 1, LeituraOpcao::NumeroUm}, {25, 1, LeituraOpcao::NumeroUm},
    {26, 10, LeituraOpcao::Decimal},      {36, 10, LeituraOpcao::Decimal},    {46, 1, LeituraOpcao::NumeroUm}, {47, 1, LeituraOpcao::NumeroUm},
    {48, 1, LeituraOpcao::Numero},        {49, 1, LeituraOpcao::NumeroUm},    {50, 1, LeituraOpcao::NumeroUm}, {51, 4, LeituraOpcao::Numero},
};

// Pads with blanks and then cuts to exactly n characters, so a short or missing text still has
// every position.
QString comprimentoFixo(const QString& t, int n) { return (t + QString(n, u' ')).left(n); }

QString textoNumeroFixo(double v) { return QString::number(v, 'g', 12); }

} // namespace

// Some names share a field: "especial" and "ver_ss_irs" are both 7, so writing one changes the
// other. An unknown name gives 0, which the callers take as not an option.
int Cls07EditObj::CampoOpcao(const QString& nome)
{
    static const QHash<QString, int> campos = {
        {"ajustaimagem", 1}, {"temimagem", 2}, {"tipo", 3}, {"visivel", 4}, {"rotacao", 5}, {"extenso", 6}, {"especial", 7},
        {"ver_ss_irs", 7}, {"linha", 8}, {"verferias", 8}, {"modemail", 9}, {"codbarras", 10}, {"barrotacao", 11}, {"bartype", 12},
        {"c128user", 13}, {"c39ascii", 14}, {"checkdigit", 15}, {"matchframe", 16}, {"dimx", 17}, {"barheight", 18},
        {"showdesc", 19}, {"qrcode", 20}, {"errorcorrectionlevel", 21}, {"atcudoff", 22}, {"qrcontorno", 23}, {"atcud_alt", 24}};
    return campos.value(nome.toLower(), 0);
}

int Cls07EditObj::LugarDimensao(const QString& nome)
{
    static const QHash<QString, int> lugares = {{"topo", 1}, {"esquerda", 2}, {"largura", 3}, {"altura", 4}};
    return lugares.value(nome.toLower(), 0);
}

QString Cls07EditObj::texto(const QString& nome) const
{
    const QString n = nome.toLower();
    const auto it = valores.constFind(n);
    if (it != valores.constEnd()) return *it;
    // The packed text must exist; a row without it returns an empty text instead of a number the
    // row never held.
    if (const int lugar = LugarDimensao(n); lugar > 0 && valores.contains(kTextoDimensoes)) return textoNumeroFixo(ReadDimensoesCampo(lugar));
    if (const int campo = CampoOpcao(n); campo > 0 && valores.contains(kTextoOpcoes)) return ReadOpcaoCampo(campo);
    return {};
}

double Cls07EditObj::ReadDimensoesCampo(int lugar) const
{
    if (lugar < 1 || lugar > 4) return 0;
    // Each place is 20 characters wide: place 3, the width, is read from characters 41 to 60.
    return platform::Val(comprimentoFixo(valores.value(kTextoDimensoes), 100).mid((lugar - 1) * 20, 20));
}

// Rounds to a whole number and sets it at the right of its 20 characters. For place 2, characters
// 1 to 20 and 41 to 80 are kept around it; the result is 80 long, and the readers pad it again.
void Cls07EditObj::WriteDimensoesCampo(int lugar, double valor)
{
    if (lugar < 1 || lugar > 4) return;
    const QString t = comprimentoFixo(valores.value(kTextoDimensoes), 100);
    const QString s = platform::Format(double(qRound64(valor)), QStringLiteral("###"));
    const QString lugarNovo = (QString(20, u' ') + s).right(20);
    valores.insert(kTextoDimensoes, t.left((lugar - 1) * 20) + lugarNovo + t.mid(lugar * 20, 80 - lugar * 20));
}

// Yes-or-no fields come back as "1" or "0" whatever the text holds, so a blank single-character
// flag reads as "0".
QString Cls07EditObj::ReadOpcaoCampo(int campo) const
{
    if (campo < 1 || campo > 24) return {};
    const CampoOpcoes& c = kCamposOpcoes[campo];
    const QString parte = comprimentoFixo(valores.value(kTextoOpcoes), 60).mid(c.inicio - 1, c.largura);
    switch (c.leitura) {
    case LeituraOpcao::Um: return parte == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    case LeituraOpcao::NumeroUm: return platform::Val(parte) == 1 ? QStringLiteral("1") : QStringLiteral("0");
    case LeituraOpcao::Numero: return textoNumeroFixo(platform::Val(parte));
    case LeituraOpcao::NumeroAparado: return textoNumeroFixo(platform::Val(parte.trimmed()));
    case LeituraOpcao::Decimal: return textoNumeroFixo(DV2004RotinasBase::TextoParaMoeda(parte.trimmed()).toDouble());
    }
    return {};
}

void Cls07EditObj::WriteOpcaoCampo(int campo, const QVariant& valor)
{
    if (campo < 1 || campo > 24) return;
    const CampoOpcoes& c = kCamposOpcoes[campo];
    const double v = valor.typeId() == QMetaType::Bool ? (valor.toBool() ? 1 : 0) : valor.toDouble();
    QString novo;
    // Numbers get the form their field width needs: 90 in field 4 becomes "090" at characters 4 to
    // 6. Fields not listed are flags, where any value but 0 is stored as "1".
    switch (campo) {
    case 4: novo = platform::Format(v, QStringLiteral("000")); break;
    case 5: case 24: novo = platform::Format(v, QStringLiteral("0000")); break;
    case 12: novo = platform::Format(v, QStringLiteral("00")); break;
    case 3: case 11: case 21: novo = QString::number(qRound64(v)).left(1); break;
    case 17: case 18: novo = comprimentoFixo(platform::Format(v, QStringLiteral("##0.000")), 10); break;
    default: novo = v != 0 ? QStringLiteral("1") : QStringLiteral("0"); break;
    }
    QString t = comprimentoFixo(valores.value(kTextoOpcoes), 60);
    // A value wider than its field is cut, so every other field keeps its place.
    novo = novo.left(c.largura);
    if (campo <= 9) novo = comprimentoFixo(novo, c.largura);
    // As many characters are replaced as are written, so the text stays 60 long.
    t.replace(c.inicio - 1, novo.size(), novo);
    valores.insert(kTextoOpcoes, t);
}

// The separate value is removed after the packed one is written; texto() looks there first and
// would go on returning the old value. Writing one dimension creates the packed text if needed,
// and the row's other dimensions are then read from it too.
void Cls07EditObj::define(const QString& nome, const QVariant& valor)
{
    const QString n = nome.toLower();
    if (const int lugar = LugarDimensao(n); lugar > 0) {
        WriteDimensoesCampo(lugar, valor.toDouble());
        valores.remove(n);
    } else if (const int campo = CampoOpcao(n); campo > 0) {
        WriteOpcaoCampo(campo, valor);
        valores.remove(n);
    } else {
        // QVariant would turn a Boolean into "true" or "false"; the row stores "1" or "0".
        valores.insert(n, valor.typeId() == QMetaType::Bool ? (valor.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : valor.toString());
    }
}
