/*
 * Reads a listing script into markers and screen inputs, then turns the entered values into the
 * SQL to run. Criar comes first: it replaces the configuration macros, reads the e-mail and
 * message blocks, collects the markers and registers one input for each distinct pair of type and
 * label. The screen then edits Parametros, and PreencherSQL goes through the markers again,
 * finding each one's input by that same pair. The SQL is built from script_, which filling leaves
 * unchanged.
 */
#include "listings/model/ParametrosListagem.h"

#include "db/RotinasSQL.h"
#include "listings/Cls2004ListaParSql.h"
#include "listings/cls2004ListaFazSQL.h"
#include "platform/Format.h"
#include "platform/Val.h"

#include <algorithm>
#include <optional>

#include <cmath>

using namespace DV2004RotinasBase;

namespace {

// A tagged block of the script: absent (nullopt), or what stands between its tags.
platform::ResultadoDe<std::optional<QString>> bloco(const QString& s, const QString& abre, const QString& fecha)
{
    // Takes the first occurrence of each tag. If either one is missing the block counts as absent,
    // which is not a failure.
    const qsizetype a = s.indexOf(abre), f = s.indexOf(fecha);
    if (a < 0 || f < 0) return std::optional<QString>();
    // Also covers an end tag overlapping the start tag; past this test the length given to mid
    // cannot be negative.
    if (f < a + abre.size()) return platform::Resultado::recusada(QStringLiteral("O bloco %1 da listagem fecha antes de abrir.").arg(abre));
    return std::optional<QString>(s.mid(a + abre.size(), f - a - abre.size()).trimmed());
}

// Every "{label}" of the text replaced by the trimmed value, as it is.
void insereTal(QString& texto, const QString& etiqueta, const QString& valor)
{
    const QString l = etiqueta.trimmed();
    if (l.isEmpty()) return;
    const QString ref = u'{' + l + u'}', v = valor.trimmed();
    for (qsizetype p = 0;;) {
        const qsizetype a = texto.indexOf(ref, p);
        if (a < 0) break;
        texto.replace(a, ref.size(), v);
        // Goes on after the inserted value. Searching from a again would never end for a value
        // that contains its own "{label}".
        p = a + v.size();
    }
}

} // namespace

// Only the first letter of the type counts, in either case. An empty type gives a null character,
// which matches none of these.
bool ParametrosListagem::ParametroEcran::TemEntrada() const
{
    const QChar t = TipoMaiusculo();
    return t == u'D' || t == u'T' || t == u'N' || t == u'L';
}

// Nothing is rolled back on a refusal: the members then hold what was read up to that point.
platform::Resultado ParametrosListagem::Criar(const QString& script, const cls2004ListaFazSQL& motor, const Cls2004ListaParSql* bag,
                                              const QDate& pmc)
{
    // Everything from an earlier script goes first, so the same object can be given another one.
    Marcadores.clear();
    Parametros.clear();
    ValoresParametro.clear();
    QString s = script;
    script_ = motor.SubstituirConfiguracoes(s);
    TemEmail = false;
    MailPara.clear();
    MailCC.clear();
    MailBCC.clear();
    MailAssunto.clear();
    MailFicheiro.clear();
    MailMensagem.clear();
    MailCampos.clear();
    // bloco only copies the text out. The block stays in script_, and the marker scan below passes
    // over it too.
    const auto email = bloco(script_, QStringLiteral("<#EMAIL#>"), QStringLiteral("<#/EMAIL#>"));
    if (!email) return email.resultado();
    if (*email) {
        QString resto = **email;
        int parte = 0;
        // Parts are told apart by position, so an empty one still counts: "X||Y" gives MailPara
        // "X", an empty MailCC and MailBCC "Y". A bar at the very end adds no further part.
        while (!resto.isEmpty()) {
            const qsizetype barra = resto.indexOf(u'|');
            const QString p = (barra < 0 ? resto : resto.left(barra)).trimmed();
            resto = barra < 0 ? QString() : resto.mid(barra + 1);
            switch (++parte) {
            case 1: MailPara = p; break;
            case 2: MailCC = p; break;
            case 3: MailBCC = p; break;
            case 4: MailAssunto = p; break;
            case 5: MailFicheiro = p; break;
            // The sixth part and all after it are field names, in the order written.
            default: MailCampos << p;
            }
        }
        TemEmail = true;
    }
    const auto mensagem = bloco(script_, QStringLiteral("<#MSG#>"), QStringLiteral("<#/MSG#>"));
    if (!mensagem) return mensagem.resultado();
    if (*mensagem) MailMensagem = **mensagem;
    // Used for the defaults when the caller passes no bag.
    const Cls2004ListaParSql semParametros;
    int inicio = 1;
    for (;;) {
        MarcadorFiltro m;
        int fim = 0;
        // inicio goes in as the position to search from and comes back as the start of the marker
        // found, with fim as its end. Both count from 1.
        if (!cls2004ListaFazSQL::CalculaCampo(script_, m.Campo, m.Tipo, m.Etiqueta, m.Valor, m.Operador, inicio, fim)) break;
        if (inicio > 32767) return platform::Resultado::recusada(QStringLiteral("Os parâmetros da listagem começam depois do carácter 32767 do script."));
        m.Etiqueta = m.Etiqueta.trimmed();
        m.Inicio = inicio;
        m.Fim = fim;
        Marcadores.push_back(m);
        // The next search starts just past this marker, so the markers end up in script order
        // without overlapping, as PreencherSQL needs.
        inicio = fim + 1;
    }
    for (int i = 1; i <= int(Marcadores.size()); ++i) {
        // A repeat of a known type and label adds no input, so the default of the first such
        // marker is the one that holds.
        if (!RegistarParametro(i)) continue;
        ParametroEcran& p = Parametros.back();
        const MarcadorFiltro& m = Marcadores[size_t(i - 1)];
        const QString resolvido = (bag ? *bag : semParametros).ParametroInterno(p.Valor);
        switch (p.TipoMaiusculo().unicode()) {
        case 'D':
            if (m.Valor.trimmed().compare(QStringLiteral("PMC"), Qt::CaseInsensitive) == 0) {
                p.Data = TextoParaData(pmc.toString(QStringLiteral("yyyy-MM-dd"))).date();
                p.Activo = false;
            } else {
                // A default that does not read as a date does not stop the listing: the input
                // starts at today's date.
                try {
                    p.Data = TextoParaData(resolvido).date();
                } catch (const std::exception&) {
                    p.Data = QDate::currentDate();
                }
            }
            break;
        case 'T': p.Texto = resolvido; break;
        case 'N':
            // Likewise, a default that does not read as a number starts the input at 0.
            try {
                p.Numero = TextoParaMoeda(resolvido).toDouble();
            } catch (const std::exception&) {
                p.Numero = 0;
            }
            break;
        // The list is read from the definition as written, not from the text resolved through the
        // bag.
        case 'L': p.Itens = CarregarLista(p.Valor); break;
        default: break;
        }
    }
    return {};
}

bool ParametrosListagem::RegistarParametro(int marcador)
{
    if (ProcurarParametro(marcador) > 0) return false;
    const MarcadorFiltro& m = Marcadores[size_t(marcador - 1)];
    ParametroEcran p;
    p.Tipo = m.Tipo;
    p.Etiqueta = m.Etiqueta;
    p.Valor = m.Valor.trimmed();
    Parametros.push_back(p);
    return true;
}

// Type and label are compared exactly, so "d" and "D" with one label are two inputs. The result
// counts from 1, which leaves 0 free for "none" and for a marker number out of range.
int ParametrosListagem::ProcurarParametro(int marcador) const
{
    if (marcador < 1 || marcador > int(Marcadores.size())) return 0;
    const MarcadorFiltro& m = Marcadores[size_t(marcador - 1)];
    for (size_t k = 0; k < Parametros.size(); ++k)
        if (Parametros[k].Tipo == m.Tipo && Parametros[k].Etiqueta == m.Etiqueta) return int(k + 1);
    return 0;
}

// Also records a label not seen before, with an empty value at the end of the list; PreencherSQL
// relies on finding it at back().
bool ParametrosListagem::EtiquetaListada(const QString& etiqueta)
{
    for (const auto& v : ValoresParametro)
        if (v.first == etiqueta) return true;
    ValoresParametro.push_back({etiqueta, QString()});
    return false;
}

std::vector<std::pair<QString, qint32>> ParametrosListagem::CarregarLista(const QString& definicao)
{
    std::vector<std::pair<QString, qint32>> r;
    const QString d = definicao.trimmed();
    qsizetype p = 0;
    for (;;) {
        const qsizetype a = d.indexOf(u';', p);
        // A text with no ";" after it has no number and is dropped: "A;1;B" gives the single item
        // A with 1.
        if (a < 0) break;
        const QString texto = d.mid(p, a - p).trimmed();
        const qsizetype b = d.indexOf(u';', a + 1);
        const QString numero = b < 0 ? d.mid(a + 1) : d.mid(a + 1, b - a - 1);
        const double v = std::nearbyint(platform::Val(numero));
        // Written as a negated range so that NaN fails it too. One number outside 32 bits discards
        // the whole list, including items already read.
        if (!(v >= -2147483648.0 && v <= 2147483647.0)) return {{QStringLiteral("ERRO"), 0}};
        r.push_back({texto, qint32(v)});
        if (b < 0) break;
        p = b + 1;
    }
    return r;
}

QString ParametrosListagem::TextoMostrado(const ParametroEcran& p)
{
    switch (p.TipoMaiusculo().unicode()) {
    // The program's own date form, as the grid listings show a date parameter.
    case 'D': return p.Data.toString(QStringLiteral("dd-MM-yyyy"));
    case 'T': return p.Texto;
    case 'N': return platform::CStr(p.Numero);
    // An empty list has no item 0, so the range test also covers the initial selection of a list
    // without items.
    case 'L': return p.Seleccionado >= 0 && p.Seleccionado < int(p.Itens.size()) ? p.Itens[size_t(p.Seleccionado)].first : QString();
    default: return {};
    }
}

QString ParametrosListagem::ValorSQL(const ParametroEcran& p)
{
    switch (p.TipoMaiusculo().unicode()) {
    case 'D': return SQLData(p.Data);
    case 'T': return SQLTexto(p.Texto);
    case 'N': return SQLNumero(platform::CStr(p.Numero));
    case 'L':
        return SQLNumero(QString::number(p.Seleccionado >= 0 && p.Seleccionado < int(p.Itens.size()) ? p.Itens[size_t(p.Seleccionado)].second : 0));
    default: return {};
    }
}

// The value for the "{label}" tokens. For a list item "Norte" with number 11 the screen text is
// "Norte", while the token gets 11, the same number that goes into the SQL.
QString ParametrosListagem::ValorEtiqueta(const ParametroEcran& p)
{
    switch (p.TipoMaiusculo().unicode()) {
    case 'D': return p.Data.toString(QStringLiteral("yyyy-MM-dd"));
    case 'T': return p.Texto;
    case 'N': return platform::CStr(p.Numero);
    case 'L':
        return QString::number(p.Seleccionado >= 0 && p.Seleccionado < int(p.Itens.size()) ? p.Itens[size_t(p.Seleccionado)].second : 0);
    default: return {};
    }
}

QString ParametrosListagem::PreencherSQL(QString& parametrosTexto)
{
    parametrosTexto.clear();
    ValoresParametro.clear();
    // Without markers there are no label values either, so "{label}" tokens stay as written.
    if (Marcadores.empty()) return script_;
    QString out;
    int leitura = 1;
    for (int i = 1; i <= int(Marcadores.size()); ++i) {
        const MarcadorFiltro& m = Marcadores[size_t(i - 1)];
        // Positions count from 1 and mid from 0. For a first marker at 8 to 20 this copies the 7
        // characters before it, and reading resumes at 21.
        out += script_.mid(leitura - 1, m.Inicio - leitura);
        out += m.Campo + u' ' + m.Operador + u' ';
        const int k = ProcurarParametro(i);
        const ParametroEcran* p = k > 0 ? &Parametros[size_t(k - 1)] : nullptr;
        // EtiquetaListada must stay first in the condition: it adds the label even when the marker
        // has no input, and back() below is then that label. A label used by several markers is
        // printed once, with the value of its first marker.
        if (!EtiquetaListada(m.Etiqueta) && p && p->TemEntrada()) {
            parametrosTexto += m.Etiqueta + u'[' + TextoMostrado(*p) + QStringLiteral("] ");
            ValoresParametro.back().second = ValorEtiqueta(*p);
        }
        if (p && p->TemEntrada()) out += ValorSQL(*p);
        leitura = m.Fim + 1;
    }
    if (leitura <= script_.size()) out += script_.mid(leitura - 1);
    // Done after the last marker, so a token is filled even where it stands before the marker that
    // defines its label.
    for (const auto& [etiqueta, valor] : ValoresParametro) {
        // Into the script as the database keeps texts ("'" as "´"); the e-mail texts as typed.
        cls2004ListaFazSQL::InsereValorCmdSQL(out, etiqueta, valor);
        for (QString* e : {&MailAssunto, &MailMensagem, &MailPara, &MailBCC, &MailCC, &MailFicheiro}) insereTal(*e, etiqueta, valor);
    }
    return out;
}
