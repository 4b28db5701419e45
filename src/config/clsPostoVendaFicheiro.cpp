// The settings file of a sale-point configuration (CFGPOSTO*.txt): key=value lines in
// Windows-1252 with CR LF, read whole by ReadFileCFG and written whole by EscreveDadosCFG.
#include "config/clsPostoVenda.h"

#include "base/DialogService.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// ---- written forms ----------------------------------------------------------------

QString decimal(QString s)
{
    // The input comes from QString::number, which writes a point and no thousands separators, so
    // this one replacement is enough to make the text regional.
    return s.replace(u'.', platform::regional().decimalSeparator);
}

// Up to seven significant digits, the regional decimal separator, exponent for very large or
// very small values.
QString numero(float v)
{
    // Seven significant digits hide the noise a float shows once widened to double: 0.1f is
    // 0.100000001490116 as a double, yet is written as 0.1 here.
    QString s = QString::number(double(v), 'g', 7);
    // The 'g' format changes to an exponent by itself: 1234567 stays as it is, while 10000000
    // comes out as "1e+07" and needs the rewriting below.
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // "1e+07" -> "1E+07"
        QString exp = s.mid(e + 1);
        // Relies on the exponent text starting with its sign, which QString::number writes for
        // positive exponents too.
        const QChar sign = exp.at(0);
        exp = exp.mid(1);
        // Keeps at least two exponent digits, whatever width the conversion gave.
        while (exp.size() < 2)
            exp.prepend(u'0');
        s = s.left(e) + u'E' + sign + exp;
    }
    // The separator is changed last, so the search for the exponent above works on the plain form.
    return decimal(s);
}

// The leading place holds either the minus sign or a blank, and one blank always follows: "4"
// becomes " 4 " and "-4" becomes "-4 ".
QString impresso(const QString& n) { return n.startsWith(u'-') ? n + u' ' : u' ' + n + u' '; }
QString impresso(long long v) { return impresso(QString::number(v)); }
QString impresso(float v) { return impresso(numero(v)); }
// The three flag writers differ only in their blanks, and flag() reads them all. Which one a key
// uses is fixed by its form in the table, so the written text keeps the same shape from one save
// to the next.
QString bandeira(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString bandeiraImpressa(bool v) { return v ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "); }
QString bandeiraBranco(bool v) { return v ? QStringLiteral(" 1") : QStringLiteral(" 0"); }
// Pairs with flagInversa: a set property is written "0" and a zero is read back as set.
QString bandeiraInversa(bool v) { return v ? QStringLiteral("0") : QStringLiteral("1"); }
QString montante(Currency v) { return platform::Format(v, QStringLiteral("##0.0000")); }

// ---- read forms ------------------------------------------------------------------------

// Blanks only: tabs stay.
QString aparado(const QString& v)
{
    // QString::trimmed would also cut tabs and line ends, so the ends are walked by hand. With
    // text made of blanks alone, a reaches the size, the second loop does not run, and the result
    // is empty.
    qsizetype a = 0, b = v.size();
    while (a < b && v.at(a) == u' ')
        ++a;
    while (b > a && v.at(b - 1) == u' ')
        --b;
    return v.mid(a, b - a);
}

// Shared by the 16-bit and 32-bit readers. Rounding comes before the range check, so with the
// 16-bit limits 32767.4 is taken as 32767, while 32767.5 rounds to 32768 and throws.
double inteiroArredondado(const QString& v, double lo, double hi)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4; std::round would give 3 for the
    // first.
    const double d = std::nearbyint(platform::Val(v)); // halves to the even neighbour
    // Written as a negated "inside the range" test so that a NaN, which fails every comparison, is
    // refused too.
    if (!(d >= lo && d <= hi))
        throw platform::VbError::overflow();
    return d;
}

// The cast is defined only because the value was checked against the limits of the same type
// first; converting an out-of-range double to an integer is undefined behaviour. Keep limits and
// type in step when adding another width.
int16_t inteiro(const QString& v) { return int16_t(inteiroArredondado(v, -32768.0, 32767.0)); }
int32_t longo(const QString& v) { return int32_t(inteiroArredondado(v, -2147483648.0, 2147483647.0)); }

// The size is tested while the value is still a double, since narrowing a value beyond the float
// range is undefined. Infinity is refused by the same test.
float simples(double d)
{
    if (std::fabs(d) > double(FLT_MAX))
        throw platform::VbError::overflow();
    return float(d);
}

// The one way money text is read here: Montante keys store its result, and numeroVirgula turns it
// into a float.
Currency textoParaMoeda(const QString& v) { return DV2004RotinasBase::TextoParaMoeda(v); }

// Numbers are written with the regional decimal separator, so a decimal comma is read back
// as one (the classic reader dropped the fraction of every number but three).
float numeroLido(QString v)
{
    // Only the first comma is changed, which is enough because numero() writes no thousands
    // separators: "1,5" becomes "1.5" before Val sees it. A value with a point passes unchanged.
    const qsizetype c = v.indexOf(u',');
    if (c >= 0)
        v[c] = u'.';
    return simples(platform::Val(v));
}
// Reader of the ImpNumeroVirgula keys, the font sizes of button kinds 0 and 1. The comma is left
// to the money reader, unlike in numeroLido.
float numeroVirgula(const QString& v) { return simples(textoParaMoeda(v).toDouble()); }
// Exactly 1 counts as set, so 2 or -1 reads as off. The value arrives uncut, with the blanks that
// ImpFlag and FlagBranco write around the digit.
bool flag(const QString& v) { return platform::Val(v) == 1.0; }
// Not the plain opposite of flag(): a value of 2 gives false in both. Here the number has to be
// zero for the property to be set.
bool flagInversa(const QString& v) { return platform::Val(v) == 0.0; }

// ---- the key table, in the order the file is written --------------------------------------

// How a key's value is written and read back.
enum class FormaPosto : uint8_t {
    // The cut at reading means blanks at either end do not survive a save and a read; settings
    // where they matter use Bruto.
    Texto,            // as is; read with the blanks around it cut
    Bruto,            // as is both ways
    ImpInteiro,       // " n " (a minus sign takes the leading blank); 16-bit whole number
    ImpNumero,        // " x " with up to seven significant digits
    ImpNumeroVirgula, // " x "; read with the decimal comma of money amounts
    ImpFlag,          // " 1 " / " 0 "
    FlagBranco,       // " 1" / " 0"
    Flag,             // "1" / "0"
    FlagInversa,      // "0" when set
    // Read by the same code as ImpInteiro; the two differ only in the blanks written around the
    // number.
    Inteiro,          // 16-bit whole number
    Longo,            // 32-bit whole number
    Numero,           // up to seven significant digits
    Montante,         // money, four decimals
    Rapidos,          // one line per quick-access entry; each line read appends one
    // Has no accessors at all. Listing such a key records that it is known, though its effect on
    // the settings equals that of an unknown key.
    Ignorada,         // read and dropped
};

using PV = clsPostoVenda;
using FP = FormaPosto;

// One key: its name, its form, the property's getter and setter (a plain one, or an
// indexed one with the index). Exactly one accessor pair is set, the one of the form's
// type; the constructors refuse any other pairing, so a wrong entry does not compile.
struct ChavePosto {
    // Pointer-to-member types must match exactly, with no conversion between a const reference and
    // a value parameter. That is why there is one alias for each accessor shape the class has.
    template <class T>
    using G = T (PV::*)() const;
    // The shape of the setters made by KV_POSTO_PROP, and also of RapidosAdd.
    template <class T>
    using S = void (PV::*)(const T&);
    template <class T>
    using GI = T (PV::*)(int) const;
    using SITexto = void (PV::*)(int, const QString&);
    template <class T>
    using SI = void (PV::*)(int, T);
    // Needed for hand-written setters such as setProdutoLinhas, setTotalTipoImpressao and
    // setImpressaoAuto.
    template <class T>
    using SV = void (PV::*)(T); // setters that take the value itself

    // Must be upper case: LerLinhaCFG looks up key.toUpper(), so a name holding a lower-case
    // letter would be written but not found again when read.
    const char* nome;
    FormaPosto forma;
    // Used only when indexada is true. The compiler does not check it against the family's range;
    // the accessor's idx() does that when the key is read or written.
    int indice = 0;
    // Each constructor fills one member, and the code using it must choose the same one from
    // forma, indexada and porValor. Calling through another member would be undefined behaviour,
    // so a new form needs its constructor, escreverChave and lerChave changed together.
    union Acesso {
        // Also serves Rapidos, whose setter appends. The getter may be null for an entry that is
        // not written through escreverChave, as with LI_RPD and CARGA.
        struct { G<QString> g; S<QString> s; } texto;
        struct { G<int16_t> g; S<int16_t> s; } inteiro;
        struct { G<int16_t> g; SV<int16_t> s; } inteiroV;
        struct { G<int32_t> g; S<int32_t> s; } longo;
        struct { G<float> g; S<float> s; } numero;
        struct { G<bool> g; S<bool> s; } flag;
        struct { G<bool> g; SV<bool> s; } flagV;
        struct { G<Currency> g; S<Currency> s; } montante;
        struct { GI<QString> g; SITexto s; } textoI;
        struct { GI<int32_t> g; SI<int32_t> s; } longoI;
        struct { GI<float> g; SI<float> s; } numeroI;
        struct { GI<bool> g; SI<bool> s; } flagI;
    } a{};
    bool indexada = false;
    bool porValor = false; // inteiroV or flagV

    // The tables are constexpr, so their constructors run at compile time, and reaching a throw
    // there is not a constant expression: the build stops at the wrong entry. An entry built at
    // run time would throw the text instead.
    static constexpr void exige(bool ok)
    {
        if (!ok) throw "key form and property type do not match";
    }
    // A nullptr getter fits every overload, so the setter's type is what leads such an entry here.
    constexpr ChavePosto(const char* n, FormaPosto f, G<QString> g, S<QString> s)
        : nome(n), forma(f), a{.texto = {g, s}} { exige(f == FP::Texto || f == FP::Bruto || f == FP::Rapidos); }
    // Differs from the next constructor only in whether the setter takes a reference or a value;
    // the type of the setter named in the table picks one of them.
    constexpr ChavePosto(const char* n, FormaPosto f, G<int16_t> g, S<int16_t> s)
        : nome(n), forma(f), a{.inteiro = {g, s}} { exige(f == FP::ImpInteiro || f == FP::Inteiro); }
    constexpr ChavePosto(const char* n, FormaPosto f, G<int16_t> g, SV<int16_t> s)
        : nome(n), forma(f), a{.inteiroV = {g, s}}, porValor(true) { exige(f == FP::ImpInteiro || f == FP::Inteiro); }
    constexpr ChavePosto(const char* n, FormaPosto f, G<int32_t> g, S<int32_t> s)
        : nome(n), forma(f), a{.longo = {g, s}} { exige(f == FP::Longo); }
    // ImpNumeroVirgula is refused because escreverChave and lerChave go straight to numeroI for
    // it, without looking at indexada.
    constexpr ChavePosto(const char* n, FormaPosto f, G<float> g, S<float> s)
        : nome(n), forma(f), a{.numero = {g, s}} { exige(f == FP::ImpNumero || f == FP::Numero); }
    constexpr ChavePosto(const char* n, FormaPosto f, G<bool> g, S<bool> s)
        : nome(n), forma(f), a{.flag = {g, s}} { exige(f == FP::ImpFlag || f == FP::Flag || f == FP::FlagInversa); }
    // FlagBranco is left out here and accepted for indexed flags alone; FlagInversa is the
    // reverse.
    constexpr ChavePosto(const char* n, FormaPosto f, G<bool> g, SV<bool> s)
        : nome(n), forma(f), a{.flagV = {g, s}}, porValor(true) { exige(f == FP::ImpFlag || f == FP::Flag || f == FP::FlagInversa); }
    constexpr ChavePosto(const char* n, FormaPosto f, G<Currency> g, S<Currency> s)
        : nome(n), forma(f), a{.montante = {g, s}} { exige(f == FP::Montante); }
    // Bruto is not accepted with an index, since both switches use the unindexed texto member for
    // it.
    constexpr ChavePosto(const char* n, FormaPosto f, GI<QString> g, SITexto s, int i)
        : nome(n), forma(f), indice(i), a{.textoI = {g, s}}, indexada(true) { exige(f == FP::Texto); }
    constexpr ChavePosto(const char* n, FormaPosto f, GI<int32_t> g, SI<int32_t> s, int i)
        : nome(n), forma(f), indice(i), a{.longoI = {g, s}}, indexada(true) { exige(f == FP::Longo); }
    // ImpNumero is not accepted with an index: both switches use the plain numero member for that
    // form.
    constexpr ChavePosto(const char* n, FormaPosto f, GI<float> g, SI<float> s, int i)
        : nome(n), forma(f), indice(i), a{.numeroI = {g, s}}, indexada(true) { exige(f == FP::ImpNumeroVirgula || f == FP::Numero); }
    constexpr ChavePosto(const char* n, FormaPosto f, GI<bool> g, SI<bool> s, int i)
        : nome(n), forma(f), indice(i), a{.flagI = {g, s}}, indexada(true) { exige(f == FP::ImpFlag || f == FP::FlagBranco || f == FP::Flag); }
    // Leaves the accessors null, so the switches must not call anything for an Ignorada entry.
    constexpr ChavePosto(const char* n, FormaPosto f) : nome(n), forma(f) { exige(f == FP::Ignorada); }
};

// The order here is the order of the file; reading does not depend on it. Values are written
// through the public getters, so a getter's fallback is what gets saved: with ProdutoLinhas stored
// as 0, PR_LIN is written as " 4 ", and a TotalTipoImpressao of 2 is written as 1. Names must be
// unique, because the reading index holds one entry per name.
constexpr ChavePosto kChaves[] = {
    // Document codes: slot 0, 1-4, 10, 5-8, 11 (slot 9 has no key).
    {"DOCUMENTO", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 0},
    {"DOCUMENTOADIC1", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 1},
    {"DOCUMENTOADIC2", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 2},
    {"DOCUMENTOADIC3", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 3},
    {"DOCUMENTOADIC4", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 4},
    {"DOCUMENTOADIC5", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 10},
    {"DOCUMENTOADIC6", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 5},
    {"DOCUMENTOADIC7", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 6},
    {"DOCUMENTOADIC8", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 7},
    {"DOCUMENTOADIC9", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 8},
    {"DOCUMENTOADIC11", FP::Texto, &PV::TipoDocCodigo, &PV::setTipoDocCodigo, 11},
    {"ENTIDADE", FP::Texto, &PV::EntidadeCodigo, &PV::setEntidadeCodigo},
    {"ARMAZEM", FP::Texto, &PV::ArmazemCodigo, &PV::setArmazemCodigo},
    {"PRECO", FP::ImpInteiro, &PV::TipoPreco, &PV::setTipoPreco},
    {"CAIXA", FP::Texto, &PV::CaixaCodigo, &PV::setCaixaCodigo},
    {"SERIE", FP::Texto, &PV::SeriePropria, &PV::setSeriePropria},
    {"CAIXA_CENTRAL", FP::Texto, &PV::CaixaCentralCodigo, &PV::setCaixaCentralCodigo},
    {"CAIXA_STOP", FP::ImpFlag, &PV::BloqPagamento, &PV::setBloqPagamento},
    {"NAO_FECHA_CX", FP::ImpFlag, &PV::IgnoraFechocaixa, &PV::setIgnoraFechocaixa},
    {"MOV_GERAL", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 0},
    {"MOV_GERAL1", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 1},
    {"MOV_GERAL2", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 2},
    {"MOV_GERAL3", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 3},
    {"MOV_GERAL4", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 4},
    {"MOV_GERAL5", FP::Texto, &PV::PagamentoCod, &PV::setPagamentoCod, 5},
    {"MOV_ABERTURA", FP::Texto, &PV::AbtCaixaCodigo, &PV::setAbtCaixaCodigo},
    {"MOV_FECHO", FP::Texto, &PV::FchCaixaCodigo, &PV::setFchCaixaCodigo},
    {"MOV_REFORCO", FP::Texto, &PV::RefCaixaCodigo, &PV::setRefCaixaCodigo},
    {"MOV_TROCOS", FP::Texto, &PV::TrcCaixaCodigo, &PV::setTrcCaixaCodigo},
    {"MOV_SANGRIA", FP::Texto, &PV::SgrCaixaCodigo, &PV::setSgrCaixaCodigo},
    {"MOV_COMPRA", FP::Texto, &PV::CmpCaixaCodigo, &PV::setCmpCaixaCodigo},
    {"CATEGORIA", FP::Texto, &PV::CategoriaCodigo, &PV::setCategoriaCodigo},
    {"CENTROCUSTO", FP::Texto, &PV::CCustoCodigo, &PV::setCCustoCodigo},
    {"STOCK", FP::ImpInteiro, &PV::StockNegativo, &PV::setStockNegativo},
    {"INTERNA", FP::Bruto, &PV::RefInterna, &PV::setRefInterna},
    {"EXPEDICAO", FP::Bruto, &PV::Expedicao, &PV::setExpedicao},
    {"DESCARGA", FP::Bruto, &PV::LocalDescarga, &PV::setLocalDescarga},
    {"MODELO1", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 0},
    {"MODELO2", FP::Texto, &PV::ModeloSenha, &PV::setModeloSenha},
    {"MODELO4", FP::Texto, &PV::BTTotalModelo, &PV::setBTTotalModelo},
    {"IMPRIMIR1", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 0},
    {"IMPRIMIR2", FP::Texto, &PV::ImprimirSenha, &PV::setImprimirSenha},
    {"IMPRIMIR4", FP::Texto, &PV::BtTotalImprimir, &PV::setBtTotalImprimir},
    {"MODELO_M", FP::Texto, &PV::ModeloMovimento, &PV::setModeloMovimento},
    {"MODELO_R", FP::Texto, &PV::ModeloResumo, &PV::setModeloResumo},
    {"MODELO_F", FP::Texto, &PV::ModeloFecho, &PV::setModeloFecho},
    {"MODELO_A", FP::Texto, &PV::ModeloAbertura, &PV::setModeloAbertura},
    {"MODELO_G", FP::Texto, &PV::ModeloGaveta, &PV::setModeloGaveta},
    {"IMPRIMIR_M", FP::Texto, &PV::ImprimirMovimento, &PV::setImprimirMovimento},
    {"IMPRIMIR_R", FP::Texto, &PV::ImprimirResumo, &PV::setImprimirResumo},
    {"IMPRIMIR_F", FP::Texto, &PV::ImprimirFecho, &PV::setImprimirFecho},
    {"IMPRIMIR_A", FP::Texto, &PV::ImprimirAbertura, &PV::setImprimirAbertura},
    {"PR_LIN", FP::ImpInteiro, &PV::ProdutoLinhas, &PV::setProdutoLinhas},
    {"PR_COL", FP::ImpInteiro, &PV::ProdutoColunas, &PV::setProdutoColunas},
    {"PR_IMG", FP::Texto, &PV::NomeImg, &PV::setNomeImg, 0},
    {"GR_IMG", FP::Texto, &PV::NomeImg, &PV::setNomeImg, 4},
    {"PR_FONTSIZE", FP::ImpNumeroVirgula, &PV::LetraSize, &PV::setLetraSize, 0},
    {"PR_FONTBOLD", FP::FlagBranco, &PV::LetraBold, &PV::setLetraBold, 0},
    {"PR_FONT", FP::Texto, &PV::LetraNome, &PV::setLetraNome, 0},
    {"ME_LIN", FP::ImpInteiro, &PV::MesaLinhas, &PV::setMesaLinhas},
    {"ME_COL", FP::ImpInteiro, &PV::MesaColunas, &PV::setMesaColunas},
    {"ME_IMG", FP::Texto, &PV::NomeImg, &PV::setNomeImg, 1},
    {"ME_FONTSIZE", FP::ImpNumeroVirgula, &PV::LetraSize, &PV::setLetraSize, 1},
    {"ME_FONTBOLD", FP::FlagBranco, &PV::LetraBold, &PV::setLetraBold, 1},
    {"ME_FONT", FP::Texto, &PV::LetraNome, &PV::setLetraNome, 1},
    {"ME_ET", FP::ImpFlag, &PV::MesaValor, &PV::setMesaValor},
    {"ME_ETZ", FP::ImpFlag, &PV::MesaValorZero, &PV::setMesaValorZero},
    {"ME_ETE", FP::ImpFlag, &PV::MesaValorEuro, &PV::setMesaValorEuro},
    {"ME_ETA", FP::ImpNumero, &PV::MesaValorAltura, &PV::setMesaValorAltura},
    {"ME_ETL", FP::ImpNumero, &PV::MesaValorLargura, &PV::setMesaValorLargura},
    {"ME_ETI", FP::ImpNumero, &PV::MesaValorInferior, &PV::setMesaValorInferior},
    {"BALANCA", FP::Flag, &PV::BalancaActiva, &PV::setBalancaActiva},
    {"SCR_TIME", FP::Inteiro, &PV::ScrSaverTime, &PV::setScrSaverTime},
    {"SCR_ENABLED", FP::Flag, &PV::ScrSaverEnabled, &PV::setScrSaverEnabled},
    {"LOCAL1", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 1},
    {"LOCAL2", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 2},
    {"LOCAL3", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 3},
    {"LOCAL4", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 4},
    {"LOCAL5", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 5},
    {"LOCAL6", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 6},
    {"LOCAL7", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 7},
    {"LOCAL8", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 8},
    {"LOCAL9", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 9},
    {"LOCAL10", FP::Texto, &PV::ModeloLocal, &PV::setModeloLocal, 10},
    {"GAVETA", FP::Flag, &PV::AbreSempre, &PV::setAbreSempre},
    {"MOD_DOC_AD1", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 1},
    {"MOD_DOC_AD2", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 2},
    {"MOD_DOC_AD3", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 3},
    {"MOD_DOC_AD4", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 4},
    {"MOD_DOC_AD5", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 10},
    {"MOD_DOC_AD6", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 5},
    {"MOD_DOC_AD7", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 6},
    {"MOD_DOC_AD8", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 7},
    {"MOD_DOC_AD9", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 8},
    {"MOD_DOC_AD11", FP::Texto, &PV::TipoDocModelo, &PV::setTipoDocModelo, 11},
    {"MOD_IMP_AD1", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 1},
    {"MOD_IMP_AD2", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 2},
    {"MOD_IMP_AD3", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 3},
    {"MOD_IMP_AD4", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 4},
    {"MOD_IMP_AD5", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 10},
    {"MOD_IMP_AD6", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 5},
    {"MOD_IMP_AD7", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 6},
    {"MOD_IMP_AD8", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 7},
    {"MOD_IMP_AD9", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 8},
    {"MOD_IMP_AD11", FP::Texto, &PV::TipoDocImprimir, &PV::setTipoDocImprimir, 11},
    {"IMP_DOC_AD1", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 1},
    {"IMP_DOC_AD2", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 2},
    {"IMP_DOC_AD3", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 3},
    {"IMP_DOC_AD4", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 4},
    {"IMP_DOC_AD6", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 5},
    {"IMP_DOC_AD7", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 6},
    {"IMP_DOC_AD8", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 7},
    {"IMP_DOC_AD9", FP::ImpFlag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 8},
    // (the colour, button-style and panel families are written here: see escreverFamilias)
    {"IMP_TALAO", FP::Flag, &PV::TipoDocPrint, &PV::setTipoDocPrint, 0},
    {"DIAS_ENC", FP::Inteiro, &PV::DiasEncomendas, &PV::setDiasEncomendas},
    {"DIAS_DOC", FP::Inteiro, &PV::DiasDocumentos, &PV::setDiasDocumentos},
    {"DIAS_SES", FP::Inteiro, &PV::DiasSessao, &PV::setDiasSessao},
    {"PEDIDOS_MAN", FP::Flag, &PV::PedidosManuais, &PV::setPedidosManuais},
    {"PEDIDOS_CTR", FP::Flag, &PV::ControloMesa, &PV::setControloMesa},
    {"VISTO_1", FP::Inteiro, &PV::Visto1, &PV::setVisto1},
    {"VISTO_2", FP::Inteiro, &PV::Visto2, &PV::setVisto2},
    {"VER_PRECOS", FP::Flag, &PV::MostraPrecos, &PV::setMostraPrecos},
    {"AUTO_MESA", FP::Flag, &PV::AutoRefreshMesa, &PV::setAutoRefreshMesa},
    {"PROD_01", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 1},
    {"PROD_02", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 2},
    {"PROD_03", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 3},
    {"PROD_04", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 4},
    {"PROD_05", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 5},
    {"DOC_DC", FP::Texto, &PV::DivContaDocCod, &PV::setDivContaDocCod},
    {"ENT_DC", FP::Texto, &PV::DivContaEntCod, &PV::setDivContaEntCod},
    {"DIVISAO_CTR", FP::Flag, &PV::ConfirmaDivisao, &PV::setConfirmaDivisao},
    {"FECHAR_CTR", FP::Flag, &PV::ConfirmaFecho, &PV::setConfirmaFecho},
    {"MAXIMIZAR", FP::Flag, &PV::Maximizar, &PV::setMaximizar},
    {"CONTAESQ", FP::Flag, &PV::ContaEsquerda, &PV::setContaEsquerda},
    {"BLOQ_CT", FP::Flag, &PV::BloqBtConta, &PV::setBloqBtConta},
    {"BLOQ_GV", FP::Flag, &PV::BloqBtGaveta, &PV::setBloqBtGaveta},
    {"DP_BT", FP::Inteiro, &PV::TpDesignBtProd, &PV::setTpDesignBtProd},
    {"IMPLAST", FP::Inteiro, &PV::OpcaoBTLast, &PV::setOpcaoBTLast},
    {"ME_IMG_TXT", FP::Flag, &PV::MesaImgText, &PV::setMesaImgText},
    {"PROD_IMG_TXT", FP::Flag, &PV::ProdutoImgText, &PV::setProdutoImgText},
    {"ESTILO", FP::Inteiro, &PV::Estilo, &PV::setEstilo},
    {"ATALHOS", FP::Flag, &PV::Atalhos, &PV::setAtalhos},
    {"DIR_ATALHOS", FP::Flag, &PV::AtalhoDireita, &PV::setAtalhoDireita},
    {"LI_ATALHOS", FP::Inteiro, &PV::AtalhoLinhas, &PV::setAtalhoLinhas},
    {"LG_ATALHOS", FP::Numero, &PV::AtalhoLargura, &PV::setAtalhoLargura},
    {"AT_IMG", FP::Texto, &PV::NomeImg, &PV::setNomeImg, 2},
    {"AT_FONT", FP::Texto, &PV::LetraNome, &PV::setLetraNome, 2},
    {"AT_FONTSIZE", FP::Numero, &PV::LetraSize, &PV::setLetraSize, 2},
    {"AT_FONTBOLD", FP::Flag, &PV::LetraBold, &PV::setLetraBold, 2},
    {"PR_BORDER", FP::Numero, &PV::Contorno, &PV::setContorno, 0},
    {"ME_BORDER", FP::Numero, &PV::Contorno, &PV::setContorno, 1},
    {"AT_BORDER", FP::Numero, &PV::Contorno, &PV::setContorno, 2},
    {"CFG_MESA", FP::Flag, &PV::CfgMesa, &PV::setCfgMesa},
    {"CFG_VISOR_TOP", FP::Inteiro, &PV::CfgVisorPos, &PV::setCfgVisorPos},
    {"IMP_CONTA_AUTO", FP::Inteiro, &PV::TotalTipoImpressao, &PV::setTotalTipoImpressao},
    {"LIN_OFF", FP::Flag, &PV::LinhasBloqueadas, &PV::setLinhasBloqueadas},
    {"REL_MNU_1", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 1},
    {"REL_FILE_1", FP::Texto, &PV::RelNome, &PV::setRelNome, 1},
    {"REL_USR_1", FP::Texto, &PV::RelUser, &PV::setRelUser, 1},
    {"REL_MNU_2", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 2},
    {"REL_FILE_2", FP::Texto, &PV::RelNome, &PV::setRelNome, 2},
    {"REL_USR_2", FP::Texto, &PV::RelUser, &PV::setRelUser, 2},
    {"REL_MNU_3", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 3},
    {"REL_FILE_3", FP::Texto, &PV::RelNome, &PV::setRelNome, 3},
    {"REL_USR_3", FP::Texto, &PV::RelUser, &PV::setRelUser, 3},
    {"REL_MNU_4", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 4},
    {"REL_FILE_4", FP::Texto, &PV::RelNome, &PV::setRelNome, 4},
    {"REL_USR_4", FP::Texto, &PV::RelUser, &PV::setRelUser, 4},
    {"REL_MNU_5", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 5},
    {"REL_FILE_5", FP::Texto, &PV::RelNome, &PV::setRelNome, 5},
    {"REL_USR_5", FP::Texto, &PV::RelUser, &PV::setRelUser, 5},
    {"REL_MNU_6", FP::Texto, &PV::RelMenu, &PV::setRelMenu, 6},
    {"REL_FILE_6", FP::Texto, &PV::RelNome, &PV::setRelNome, 6},
    {"REL_USR_6", FP::Texto, &PV::RelUser, &PV::setRelUser, 6},
    {"VISOR_ON", FP::Flag, &PV::DisplayActivo, &PV::setDisplayActivo},
    {"MESA_ON", FP::Flag, &PV::UsaMesas, &PV::setUsaMesas},
    {"PEDIDO_ON", FP::Flag, &PV::UsaPedidos, &PV::setUsaPedidos},
    {"TECLA_NUM", FP::Inteiro, &PV::TecladoNum, &PV::setTecladoNum},
    {"IMP_AUTO_06", FP::Flag, &PV::ImpressaoAuto, &PV::setImpressaoAuto},
    {"IMP_AUTO_V06", FP::Montante, &PV::ImpressaoAutoValor, &PV::setImpressaoAutoValor},
    {"QT_CONF", FP::Inteiro, &PV::ConfirmaQuantidade, &PV::setConfirmaQuantidade},
    {"MSG_P", FP::Inteiro, &PV::ComoMensagem, &PV::setComoMensagem},
    {"DESENHO", FP::Flag, &PV::DesenhoMesas, &PV::setDesenhoMesas},
    {"BAK", FP::Inteiro, &PV::Backup, &PV::setBackup},
    {"STOP", FP::Inteiro, &PV::Shutdown, &PV::setShutdown},
    {"BAKALL", FP::Flag, &PV::BackupSempre, &PV::setBackupSempre},
    {"ME_FT", FP::Bruto, &PV::MesaFormato, &PV::setMesaFormato},
    {"ME_FIXA", FP::Bruto, &PV::CodigoMesaFixa, &PV::setCodigoMesaFixa},
    {"PR_IN", FP::Flag, &PV::UsoEntProducao, &PV::setUsoEntProducao},
    {"V_EXI", FP::Flag, &PV::VerExistencia, &PV::setVerExistencia},
    {"RPDA", FP::Flag, &PV::UsoReceptor, &PV::setUsoReceptor},
    {"TMSG", FP::Inteiro, &PV::TimeMsg, &PV::setTimeMsg},
    {"APPE", FP::Texto, &PV::AppExterna, &PV::setAppExterna},
    {"MENE", FP::Texto, &PV::MenuExterna, &PV::setMenuExterna},
    {"CMDE", FP::Texto, &PV::PathAppExterna, &PV::setPathAppExterna},
    {"CPDA", FP::Texto, &PV::PathCmdPDA, &PV::setPathCmdPDA},
    {"COD_S", FP::Texto, &PV::CodServer, &PV::setCodServer},
    {"ESTAF", FP::Flag, &PV::EstafetaImp, &PV::setEstafetaImp},
    {"TESP", FP::Flag, &PV::TecladoSimbPretos, &PV::setTecladoSimbPretos},
    {"IVAI", FP::Flag, &PV::ForcaIVAPvp, &PV::setForcaIVAPvp},
    {"SAL_MESA", FP::FlagInversa, &PV::SaltaParaMesas, &PV::setSaltaParaMesas},
    {"I_G_ANU", FP::FlagInversa, &PV::ImpGuiaAnulada, &PV::setImpGuiaAnulada},
    {"P_LDIN", FP::FlagInversa, &PV::ListaDinamicaP, &PV::setListaDinamicaP},
    {"V_2012", FP::Flag, &PV::VerV2012, &PV::setVerV2012},
    {"V_IMGM", FP::Flag, &PV::VerImagensMesa, &PV::setVerImagensMesa},
    {"V_IMGP", FP::Flag, &PV::VerImagensProduto, &PV::setVerImagensProduto},
    {"T_MENU", FP::Texto, &PV::TemplateBTMenus, &PV::setTemplateBTMenus},
    {"T_OPCAO", FP::Texto, &PV::TemplateBTGerais, &PV::setTemplateBTGerais},
    {"T_MESA", FP::Texto, &PV::TemplateBTMesas, &PV::setTemplateBTMesas},
    {"T_PROD", FP::Texto, &PV::TemplateBTProdutos, &PV::setTemplateBTProdutos},
    {"T_ATAL", FP::Texto, &PV::TemplateBTAtalhos, &PV::setTemplateBTAtalhos},
    {"T_TECL", FP::Texto, &PV::TemplateBTTeclado, &PV::setTemplateBTTeclado},
    {"ME_VFMT", FP::Texto, &PV::ValorMesaFormato, &PV::setValorMesaFormato},
    {"DE_OK", FP::Flag, &PV::AutorizaDescontos, &PV::setAutorizaDescontos},
    {"TRO_MOD", FP::Texto, &PV::TrocaModelo, &PV::setTrocaModelo},
    {"TRO_IMP", FP::Texto, &PV::TrocaImpressora, &PV::setTrocaImpressora},
    {"TRO_ACT", FP::Flag, &PV::TrocaBotao, &PV::setTrocaBotao},
    {"RE_MOD", FP::Texto, &PV::ReciboModelo, &PV::setReciboModelo},
    {"RE_IMP", FP::Texto, &PV::ReciboImpressora, &PV::setReciboImpressora},
    {"RE_SIM", FP::Flag, &PV::ReciboBotao, &PV::setReciboBotao},
    {"RE_ID", FP::Longo, &PV::ReciboID, &PV::setReciboID},
    {"LT_OFF", FP::Flag, &PV::UsoLotesOFF, &PV::setUsoLotesOFF},
    {"LT_ORD", FP::Inteiro, &PV::OrdemLotes, &PV::setOrdemLotes},
    {"PR_NOT", FP::Flag, &PV::NotasProduto, &PV::setNotasProduto},
    {"PR_NSD", FP::Flag, &PV::NotasSubDE, &PV::setNotasSubDE},
    {"QT_OFF", FP::Flag, &PV::UsoEcraQTOFF, &PV::setUsoEcraQTOFF},
    {"POS_ON", FP::Flag, &PV::POSLigado, &PV::setPOSLigado},
    {"OP_POS", FP::Flag, &PV::OpPOS, &PV::setOpPOS},
    {"SUS_PC", FP::Flag, &PV::SuspendePC, &PV::setSuspendePC},
    {"CL_AUT", FP::Flag, &PV::CodAutoCli, &PV::setCodAutoCli},
    {"CL_COD_INF", FP::Texto, &PV::CodCliInf, &PV::setCodCliInf},
    {"CL_COD_SUP", FP::Texto, &PV::CodCliSup, &PV::setCodCliSup},
    {"PR_AUT", FP::Flag, &PV::CodAutoProd, &PV::setCodAutoProd},
    {"DR_NIF", FP::Flag, &PV::NIFDirecto, &PV::setNIFDirecto},
    {"CLI_M", FP::Flag, &PV::UsaEquipMesa, &PV::setUsaEquipMesa},
    {"MINIMIZAR", FP::Flag, &PV::PodeMinimizar, &PV::setPodeMinimizar},
    {"STAR", FP::Flag, &PV::EstrelaON, &PV::setEstrelaON},
    {"IV_ON", FP::Flag, &PV::InventarioON, &PV::setInventarioON},
    {"IV_ID", FP::Longo, &PV::InventarioID, &PV::setInventarioID},
    {"L_CNT", FP::Inteiro, &PV::LarguraConta, &PV::setLarguraConta},
    {"CFG_IVA", FP::Flag, &PV::MostraCfgIVA, &PV::setMostraCfgIVA},
    {"SPE_IVA", FP::Flag, &PV::DivContaSepararIVA, &PV::setDivContaSepararIVA},
    {"NDT_CX", FP::Flag, &PV::IgnoraDataCaixa, &PV::setIgnoraDataCaixa},
    {"VE_USA", FP::Flag, &PV::VisorExternoUsa, &PV::setVisorExternoUsa},
    {"VE_NUM", FP::Inteiro, &PV::VisorExternoNum, &PV::setVisorExternoNum},
    {"QT_NEG", FP::Flag, &PV::QtNegativa, &PV::setQtNegativa},
    {"PR_CLI", FP::Flag, &PV::PrecoDescCliente, &PV::setPrecoDescCliente},
    {"KV_DE_OFF", FP::Flag, &PV::DescontosModoKV_OFF, &PV::setDescontosModoKV_OFF},
    {"PT_274", FP::Flag, &PV::Forca274, &PV::setForca274},
    {"EX_CLI", FP::Inteiro, &PV::FiltroSTCliente, &PV::setFiltroSTCliente},
    {"AT_GUI", FP::Flag, &PV::EnviaGuiaAT, &PV::setEnviaGuiaAT},
    {"AT_ENV", FP::Inteiro, &PV::TempoEnvioAT, &PV::setTempoEnvioAT},
    {"BT_GRP", FP::Flag, &PV::BtGrupoAtalho, &PV::setBtGrupoAtalho},
    {"TX_GRP", FP::Texto, &PV::TextoGrupo, &PV::setTextoGrupo},
    // One line per quick-access entry (see escrever); each line read appends one.
    {"LI_RPD", FP::Rapidos, nullptr, &PV::RapidosAdd},
    {"VL_RPD", FP::Flag, &PV::RapidosValida, &PV::setRapidosValida},
    {"PG_GON", FP::Flag, &PV::PagDirectoON, &PV::setPagDirectoON},
    {"CL_OLD", FP::Flag, &PV::OldCliente, &PV::setOldCliente},
    {"PR_OLD", FP::Flag, &PV::OldProduto, &PV::setOldProduto},
    {"PF_BAR", FP::Inteiro, &PV::PrefixoCodBar, &PV::setPrefixoCodBar},
    {"ED_LIN", FP::Flag, &PV::EditarLinha, &PV::setEditarLinha},
    {"VD_DOC", FP::Inteiro, &PV::DocVDE, &PV::setDocVDE},
    {"PROD_06", FP::Texto, &PV::RefProduto, &PV::setRefProduto, 6},
    {"NL_CNT", FP::Flag, &PV::MostraNLinConta, &PV::setMostraNLinConta},
    {"AT_USE", FP::Flag, &PV::CodeATUsa, &PV::setCodeATUsa},
    {"AT_OBR", FP::Flag, &PV::CodeATObriga, &PV::setCodeATObriga},
    {"PGBYPG", FP::Flag, &PV::PageByPage, &PV::setPageByPage},
};

// Keys read but never written.
constexpr ChavePosto kChavesSoLeitura[] = {
    {"CARGA", FP::Bruto, nullptr, &PV::setExpedicao},
    {"AT_COR_FUNDO", FP::Longo, &PV::CorTouch, &PV::setCorTouch, 16},
    {"AT_COR_LETRA", FP::Longo, &PV::CorTouch, &PV::setCorTouch, 17},
    {"AT_COR_SEL", FP::Longo, &PV::CorTouch, &PV::setCorTouch, 18},
    {"MODELO3", FP::Ignorada},
    {"IMPRIMIR3", FP::Ignorada},
    {"DOCUMENTOADIC10", FP::Ignorada},
};

// The whole-number and flag properties, whichever way their accessors take the value.
int16_t inteiroDe(const ChavePosto& k, const PV& o)
{
    // porValor tells which of the two 16-bit members the constructor filled. The getters have the
    // same type, but each is still read from its own member.
    return k.porValor ? (o.*k.a.inteiroV.g)() : (o.*k.a.inteiro.g)();
}
// The value is already converted and range-checked by the caller, so this only chooses the
// setter's shape.
void defineInteiro(const ChavePosto& k, PV& o, int16_t v)
{
    if (k.porValor) (o.*k.a.inteiroV.s)(v);
    else (o.*k.a.inteiro.s)(v);
}
// indexada has to be looked at first: porValor is false for an indexed entry, so testing it alone
// would lead to the plain flag member.
bool flagDe(const ChavePosto& k, const PV& o)
{
    if (k.indexada) return (o.*k.a.flagI.g)(k.indice);
    return k.porValor ? (o.*k.a.flagV.g)() : (o.*k.a.flag.g)();
}
// Same order of choice as flagDe, so a flag is read and written through the same union member.
void defineFlag(const ChavePosto& k, PV& o, bool v)
{
    if (k.indexada) (o.*k.a.flagI.s)(k.indice, v);
    else if (k.porValor) (o.*k.a.flagV.s)(v);
    else (o.*k.a.flag.s)(v);
}

// The key's value as the file has it.
QString escreverChave(const ChavePosto& k, const PV& o)
{
    const auto& a = k.a;
    const int i = k.indice;
    // No default branch, so a compiler that warns about unhandled enumerators can point out a new
    // form missing here.
    switch (k.forma) {
    case FP::Texto: return k.indexada ? (o.*a.textoI.g)(i) : (o.*a.texto.g)();
    case FP::Bruto: return (o.*a.texto.g)();
    // The cast picks the overload: a 16-bit value converts equally well to long long and to float,
    // so the call would be ambiguous without it.
    case FP::ImpInteiro: return impresso((long long)inteiroDe(k, o));
    case FP::ImpNumero: return impresso((o.*a.numero.g)());
    case FP::ImpNumeroVirgula: return impresso((o.*a.numeroI.g)(i));
    case FP::ImpFlag: return bandeiraImpressa(flagDe(k, o));
    case FP::FlagBranco: return bandeiraBranco(flagDe(k, o));
    case FP::Flag: return bandeira(flagDe(k, o));
    // The inversion takes place in the text alone; the property itself keeps its plain meaning in
    // memory.
    case FP::FlagInversa: return bandeiraInversa(flagDe(k, o));
    case FP::Inteiro: return QString::number(inteiroDe(k, o));
    // Both getters return int32_t, so the conditional keeps a whole number. All the Longo keys
    // that are written are unindexed; the indexed ones are colour keys that are only read.
    case FP::Longo: return QString::number(k.indexada ? (o.*a.longoI.g)(i) : (o.*a.longo.g)());
    case FP::Numero: return numero(k.indexada ? (o.*a.numeroI.g)(i) : (o.*a.numero.g)());
    case FP::Montante: return montante((o.*a.montante.g)());
    // LinhasCFG writes the Rapidos lines itself and skips this function for them, and the Ignorada
    // keys are not in the written table, so neither form gives text here.
    case FP::Rapidos:
    case FP::Ignorada: break;
    }
    return {};
}

// Sets the key's property from the value read (throws platform::VbError on a number out of
// its range).
void lerChave(const ChavePosto& k, PV& o, const QString& v)
{
    // Conversion comes before the setter call in each branch. When a number is out of range the
    // exception leaves the property with the value it had, the default or one from an earlier
    // line.
    const auto& a = k.a;
    const int i = k.indice;
    switch (k.forma) {
    case FP::Texto:
        if (k.indexada) (o.*a.textoI.s)(i, aparado(v));
        else (o.*a.texto.s)(aparado(v));
        break;
    // Blanks at the ends are kept. CARGA also comes through here and sets Expedicao, so when a
    // file has both CARGA and EXPEDICAO the later line wins.
    case FP::Bruto: (o.*a.texto.s)(v); break;
    case FP::ImpInteiro:
    // Padding makes no difference to how a whole number is read, so one branch serves both written
    // forms.
    case FP::Inteiro: defineInteiro(k, o, inteiro(v)); break;
    case FP::ImpNumero: (o.*a.numero.s)(numeroLido(v)); break;
    case FP::ImpNumeroVirgula: (o.*a.numeroI.s)(i, numeroVirgula(v)); break;
    case FP::ImpFlag:
    case FP::Flag:
    case FP::FlagBranco:
        defineFlag(k, o, flag(v));
        break;
    case FP::FlagInversa: defineFlag(k, o, flagInversa(v)); break;
    case FP::Longo:
        if (k.indexada) (o.*a.longoI.s)(i, longo(v));
        else (o.*a.longo.s)(longo(v));
        break;
    case FP::Numero:
        if (k.indexada) (o.*a.numeroI.s)(i, numeroLido(v));
        else (o.*a.numero.s)(numeroLido(v));
        break;
    case FP::Montante: (o.*a.montante.s)(textoParaMoeda(v)); break;
    // The setter is RapidosAdd, so a repeated key adds another entry, duplicates included, where
    // other keys overwrite the earlier value.
    case FP::Rapidos: (o.*a.texto.s)(aparado(v)); break;
    case FP::Ignorada: break;
    }
}

// Named keys by their upper-case name.
const QHash<QString, const ChavePosto*>& indiceChaves()
{
    // Built once, on the first call, and then shared. The hash keeps pointers into the two
    // constexpr tables, which live as long as the program, so they stay valid.
    static const QHash<QString, const ChavePosto*> h = [] {
        QHash<QString, const ChavePosto*> m;
        for (const ChavePosto& k : kChaves) m.insert(QLatin1String(k.nome), &k);
        // Inserted second, so a name present in both tables would answer with this read-only
        // entry. No name is in both at present.
        for (const ChavePosto& k : kChavesSoLeitura) m.insert(QLatin1String(k.nome), &k);
        return m;
    }();
    return h;
}

// The key after which the families are written.
const QString kAntesFamilias = QStringLiteral("IMP_DOC_AD9");

// Writes 101 lines: 70 colours, 8 button styles with two lines each, and 5 panels with three each.
// The prefixes and ranges must agree with the families table in LerLinhaCFG, or a written line
// would not be read back.
void escreverFamilias(const clsPostoVenda& o, QStringList& out)
{
    // Starts at 1 because colour 0 is unused; the reader accepts COR_ from 1 as well.
    for (int i = 1; i <= 70; ++i)
        out << QStringLiteral("COR_%1=%2").arg(i).arg(o.CorTouch(i));
    for (int i = 0; i <= 7; ++i) {
        out << QStringLiteral("BTB_%1=%2").arg(i).arg(bandeira(o.BT_BorderVisible(i)));
        out << QStringLiteral("BTD_%1=%2").arg(i).arg(o.BT_Depth(i));
    }
    for (int i = 0; i <= 4; ++i) {
        // Uses the stored value because the ordinary getter has a floor: a stored 0.5 is answered
        // as 0 by Efeito3D, and saving that would lose the setting.
        out << QStringLiteral("E3D_%1=%2").arg(i).arg(numero(o.Efeito3DGuardado(i)));
        out << QStringLiteral("EBV_%1=%2").arg(i).arg(numero(o.EspacoVertGuardado(i)));
        out << QStringLiteral("EBH_%1=%2").arg(i).arg(numero(o.EspacoHorizGuardado(i)));
    }
}

} // namespace

QString clsPostoVenda::CaminhoFicheiroCfg() const
{
    // m_FileCfg must be set before this is called; setIndiceConfig does so in both loading
    // methods.
    const QString nome = m_FileCfg.trimmed() + QStringLiteral(".txt");
    const QDir dir(Pasta());
    // Names are matched without regard to case, as on the workstations the files come from.
    const QStringList existentes = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Returns the spelling found on disk, so saving replaces the existing file and does not create
    // a second one differing in case. If several names match, the first one listed is used.
    for (const QString& f : existentes)
        if (f.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(f);
    // Nothing matched: this is the path a first save creates, and a read from it fails.
    return dir.filePath(nome);
}

QStringList clsPostoVenda::LinhasCFG() const
{
    QStringList out;
    // Only spares reallocations; the list may grow past it.
    out.reserve(400);
    for (const ChavePosto& k : kChaves) {
        const QString nome = QLatin1String(k.nome);
        if (k.forma == FormaPosto::Rapidos) {
            // Entries are numbered from 1. An empty list writes no LI_RPD line at all, so reading
            // the file back adds none.
            for (int i = 1; i <= RapidosConta(); ++i)
                out << nome + u'=' + RapidosLista(i);
            continue;
        }
        out << nome + u'=' + escreverChave(k, *this);
        // The families follow the line of kAntesFamilias. That key must stay in kChaves: if it
        // were removed or renamed there alone, no colour, button-style or panel line would be
        // written.
        if (nome == kAntesFamilias)
            escreverFamilias(*this, out);
    }
    return out;
}

// Numbered families are tried first, then the key index. Conversion failures are caught here, so
// one bad line does not stop the rest of the file from being read.
bool clsPostoVenda::LerLinhaCFG(const QString& line, long& numero, QString& descricao)
{
    // The split is at the first equals sign, so "ME_FT=a=b" has the value "a=b". A line without
    // the sign, such as a blank one, changes no listed setting and counts as taken.
    const qsizetype eq = line.indexOf(u'=');
    if (eq >= 0) {
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        try {
            struct Familia {
                const char* prefixo;
                int lo, hi;
            };
            // Every prefix is four characters long, because the index is taken with key.mid(4).
            static const Familia familias[] = {{"COR_", 1, 70}, {"E3D_", 0, 4}, {"BTB_", 0, 7},
                                               {"BTD_", 0, 7},  {"EBH_", 0, 4}, {"EBV_", 0, 4}};
            const Familia* fam = nullptr;
            // Unlike the named keys, prefixes are matched in exact case: "cor_5" matches none of
            // them, is not in the key index either, and is passed over without a notice.
            for (const Familia& f : familias)
                if (key.startsWith(QLatin1String(f.prefixo))) { // exact case
                    fam = &f;
                    break;
                }
            if (fam) {
                // An index too large for 16 bits throws and the line is reported. The value has
                // not been looked at yet.
                const int i = inteiro(key.mid(4));
                // Tested before the value is converted, so for COR_71 neither longo nor
                // setCorTouch runs, and the line counts as taken.
                if (i >= fam->lo && i <= fam->hi) {
                    // The prefixes are told apart by single letters: C is COR_; B with a third
                    // letter B is BTB_, otherwise BTD_; E with second character 3 is E3D_, then a
                    // third letter H is EBH_, otherwise EBV_. A new prefix must differ at these
                    // places or get its own test.
                    switch (fam->prefixo[0]) {
                    case 'C': setCorTouch(i, longo(value)); break;
                    case 'B':
                        if (fam->prefixo[2] == 'B')
                            setBT_BorderVisible(i, flag(value));
                        else
                            setBT_Depth(i, inteiro(value));
                        break;
                    case 'E':
                        if (fam->prefixo[1] == '3')
                            setEfeito3D(i, numeroLido(value));
                        else if (fam->prefixo[2] == 'H')
                            setEspacoHoriz(i, numeroLido(value));
                        else
                            setEspacoVert(i, numeroLido(value));
                        break;
                    }
                }
            } else {
                const auto& h = indiceChaves();
                // Upper-casing lets "pr_lin" find PR_LIN. Blanks are not cut from the key, so
                // "PR_LIN =4" matches nothing. An unknown key is no failure.
                const auto it = h.constFind(key.toUpper());
                if (it != h.constEnd())
                    lerChave(*it.value(), *this, value);
            }
        } catch (const platform::VbError& e) {
            // The number and text are handed back for the notice ReadFileCFG builds. Exceptions of
            // other types are not caught here and go on to the caller.
            numero = e.number();
            descricao = e.description();
            return false;
        }
    }
    // Runs after every line that did not fail, whatever its key. A value read from IMP_AUTO_V06
    // therefore lasts only until the end of its own line: it is converted, set and at once put
    // back to 0.
    m_ImpressaoAuto = true;
    m_ImpressaoAutoValor = Currency(0);
    return true;
}

platform::ResultadoDe<QList<clsPostoVenda::LinhaIgnorada>> clsPostoVenda::ReadFileCFG()
{
    // The index and name identify the configuration being loaded and are not among the file's
    // keys, so they are held here and put back after the defaults.
    const int16_t indice = m_IndiceConfig;
    const QString nome = m_NomeConfig;
    IniciarValores();
    // Has to come before CaminhoFicheiroCfg: it sets the file names, and the path is built from
    // one of them.
    setIndiceConfig(indice);
    m_NomeConfig = nome;

    const QString caminho = CaminhoFicheiroCfg();
    QString erro;
    // A settings file is small: a pipe, a device or a huge file is refused, not read.
    const std::optional<QStringList> linhas = platform::TextFile::readLines(caminho, &erro, platform::limits::settings);
    if (!linhas) {
        // Looked at only after the read has failed, to give a missing file its own plain text;
        // other causes keep the text readLines gave.
        if (!QFileInfo::exists(caminho))
            erro = QStringLiteral("File not found");
        // The defaults were applied before the read, so settings held earlier in this object are
        // already gone when this failure is returned.
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO LER FICHEIRO DE CONFIGURAÇÕES."), erro);
    }
    // A CR alone also ends a line. A bad line is told naming its number and key; a flood of
    // them (a damaged file) is told once more with the count instead of a notice per line.
    const QString ficheiro = QFileInfo(caminho).fileName();
    QList<LinhaIgnorada> ignoradas;
    // mas counts the failing lines across the whole file and decides below whether there is no
    // notice, one or two.
    int numeroLinha = 0, mas = 0;
    LinhaIgnorada ultima;
    for (const QString& l : *linhas) {
        ++numeroLinha;
        // Pieces parted by a CR share one line number. A CR at the end leaves an empty piece,
        // which has no equals sign and so raises no notice.
        for (const QString& parte : l.split(u'\r')) {
            long n = 0;
            QString d;
            if (LerLinhaCFG(parte, n, d)) continue;
            // Only a piece with an equals sign can fail, so the key is always found here. It is
            // cut to 40 characters to keep the notice short when the file is damaged.
            const QString onde = QStringLiteral("%1 (%2, linha %3: %4)").arg(d, ficheiro).arg(numeroLinha).arg(parte.left(parte.indexOf(u'=')).left(40));
            // The first failure is listed at once; later ones overwrite each other in ultima, so
            // memory use does not grow with the damage.
            if (++mas == 1) ignoradas.append({n, onde});
            else ultima = {n, onde};
        }
    }
    // With five bad lines the list holds two notices: the first line's own, then one saying 4
    // more, with the text of the fifth.
    if (mas > 1)
        ignoradas.append({ultima.numero, QStringLiteral("Mais %1 linha(s) inválida(s) em %2; a última: %3").arg(mas - 1).arg(ficheiro, ultima.texto)});
    // Ignored lines still make a successful result; the caller has to look at the list to learn of
    // them.
    return ignoradas;
}

QByteArray clsPostoVenda::BytesCFG() const
{
    QByteArray bytes;
    // Each line gets its line end, the last one too, so EscreveChaveCFG can add a key to such a
    // file without first closing its last line.
    for (const QString& l : LinhasCFG()) {
        bytes += platform::TextFile::encode(l);
        bytes += "\r\n";
    }
    return bytes;
}

void clsPostoVenda::CarregaLinhasCFG(const QStringList& linhas)
{
    // Same sequence as in ReadFileCFG: keep the index and name, apply the defaults, put them back.
    // Change both methods together.
    const int16_t indice = m_IndiceConfig;
    const QString nome = m_NomeConfig;
    IniciarValores();
    setIndiceConfig(indice);
    m_NomeConfig = nome;
    for (const QString& l : linhas) {
        long n = 0;
        QString d;
        // The number and text are required by the signature but dropped, along with the result.
        // Lines are not split at a CR here, so each list item must be a single line.
        LerLinhaCFG(l, n, d);
    }
}

platform::Resultado clsPostoVenda::EscreveDadosCFG()
{
    // The whole content is ready before the file is touched. It comes from the properties alone,
    // so a line in the old file with a key outside the written table does not survive this save;
    // EscreveChaveCFG keeps such lines.
    const QByteArray bytes = BytesCFG();
    // Written beside the old file and put in its place at the end, so a failed write leaves
    // the previous settings whole instead of a file cut short.
    // Never through a link out of the sale point folder.
    QString erro;
    if (!platform::writeFile(CaminhoFicheiroCfg(), bytes, &erro, Pasta()))
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Configurações mal definidas."), erro);
    return {};
}

// Works on the file's bytes alone: the property in this object does not change, so a caller who
// needs the new value in memory must also set it or read the file again.
platform::Resultado clsPostoVenda::EscreveChaveCFG(const QString& chave, const QString& valor)
{
    const QString caminho = CaminhoFicheiroCfg();
    QString erro;
    // Read as raw bytes and not as text lines, so lines other than the one being set are not
    // decoded and encoded again.
    const std::optional<QByteArray> antes = platform::readFile(caminho, platform::limits::settings, &erro);
    if (!antes)
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("FALHA AO LER FICHEIRO DE CONFIGURAÇÕES."), erro);
    // The file's own line end, CR LF unless it has only LF.
    const QByteArray fim = antes->isEmpty() || antes->contains("\r\n") || !antes->contains('\n') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    // The value is written as given, without the blanks or number form the key table would use, so
    // the caller supplies it in the form the key is read in.
    const QByteArray nova = platform::TextFile::encode(chave + u'=' + valor);
    // An empty file must give an empty list: split would return one empty piece for it, and the
    // code at the end would take that for an unfinished last line and put a line end before the
    // new key.
    QList<QByteArray> linhas = antes->isEmpty() ? QList<QByteArray>() : antes->split('\n');
    // A last line ended by its line end leaves an empty piece after it.
    const bool terminada = antes->endsWith('\n');
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece; without this removal the empty
    // piece would be taken for a line.
    if (terminada) linhas.removeLast();
    bool posta = false;
    // The index moves on only when a line is kept, because removing one brings the next line to
    // the same position.
    for (qsizetype i = 0; i < linhas.size();) {
        const QByteArray& l = linhas[i];
        const qsizetype igual = l.indexOf('=');
        // The key is compared without regard to case and with its blanks, as LerLinhaCFG does for
        // named keys. Only the part before the sign is decoded, just for the comparison.
        const bool daChave = igual >= 0 && QString::fromLatin1(l.left(igual)).compare(chave, Qt::CaseInsensitive) == 0;
        if (!daChave) {
            ++i;
            continue;
        }
        // The first line of the key keeps its place and takes the new value; later ones go.
        // Setting LI_RPD this way would leave a single entry, since its repeated lines are
        // separate entries.
        if (posta) {
            linhas.removeAt(i);
            continue;
        }
        // The CR belongs to the piece after splitting at LF, so it is put back on the replaced
        // line, keeping the line end it had.
        linhas[i] = nova + (l.endsWith('\r') ? QByteArrayLiteral("\r") : QByteArray());
        posta = true;
        ++i;
    }
    // Each piece kept its CR: joined by LF, the file's CR LF comes back as it was.
    QByteArray bytes = linhas.join('\n');
    // Gives back the final LF that went with the empty last piece, so a file that ended in a line
    // end still does and one that did not stays so.
    if (terminada) bytes += '\n';
    if (!posta) {
        // Without this the new key would run on from an unfinished last line: "A=1" with B set to
        // 2 has to become "A=1", a line end, then "B=2".
        if (!terminada && !linhas.isEmpty()) bytes += fim;
        bytes += nova + fim;
    }
    // Until this call the file has only been read, so any earlier return leaves it unchanged.
    if (!platform::writeFile(caminho, bytes, &erro, Pasta()))
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Configurações mal definidas."), erro);
    return {};
}
