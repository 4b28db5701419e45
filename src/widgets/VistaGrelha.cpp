/*
 * Turns a grid view into text and back, and moves that text to and from files. Texto writes the
 * settings line by line, grid first and then column by column; DeTexto sends each line to the grid
 * or to the column opened last, through the two field functions and the small value readers. Those
 * readers report failure by returning false, which lets DeTexto drop a bad line, note it and go
 * on. Text beginning with a brace takes the JSON path instead. Field names appear in both the
 * writer and the reader, so a new setting needs adding to each.
 */
#include "widgets/VistaGrelha.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace widgets {

namespace {

// DeTexto compares whole lines with this, so changing it makes stored texts load with a warning
// about the opening line.
const QString vistaCabeca = QStringLiteral("KRAVELO-VISTA 2");

// Values stay on one line: backslash, CR and LF written as escapes.
QString vistaEscapa(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c == u'\\') r += QStringLiteral("\\\\");
        else if (c == u'\r') r += QStringLiteral("\\r");
        else if (c == u'\n') r += QStringLiteral("\\n");
        else r += c;
    }
    return r;
}

// Undoes vistaEscapa in one pass, so an escaped backslash followed by the letter n stays those two
// characters and does not become a line feed. A lone backslash at the end or an unknown escape
// fails, and out may then hold part of the text.
bool vistaDesescapa(const QString& s, QString& out)
{
    out.clear();
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return false;
        const QChar c = s[i];
        if (c == u'\\') out += u'\\';
        else if (c == u'r') out += u'\r';
        else if (c == u'n') out += u'\n';
        else return false;
    }
    return true;
}

// Ascending on column 3, then descending on column 5, gives "3:1,5:-1". A direction of 0 or above
// is written as 1, because vistaLeChaves accepts nothing but 1 and -1.
QString vistaChavesTexto(const QList<ChaveVista>& l)
{
    QStringList p;
    for (const ChaveVista& k : l) p << QStringLiteral("%1:%2").arg(k.IndiceColuna).arg(k.Sentido < 0 ? -1 : 1);
    return p.join(u',');
}

// On failure v keeps its value, so a damaged line leaves the member's default in place.
bool vistaLeInteiro(const QString& s, int& v)
{
    bool ok = false;
    const int x = s.trimmed().toInt(&ok);
    if (ok) v = x;
    return ok;
}

bool vistaLeCor(const QString& s, quint32& v)
{
    bool ok = false;
    // Read as 64 bits so that the range can be checked before narrowing: 4294967295 passes,
    // 4294967296 is refused instead of wrapping to 0.
    const qulonglong x = s.trimmed().toULongLong(&ok);
    if (!ok || x > 0xFFFFFFFFull) return false;
    v = quint32(x);
    return true;
}

bool vistaLeBool(const QString& s, bool& v)
{
    if (s == u'1') v = true;
    else if (s == u'0') v = false;
    else return false;
    return true;
}

bool vistaLeChaves(const QString& s, QList<ChaveVista>& l)
{
    // Collected apart and assigned at the end: one bad pair, such as "0:1" (columns count from 1)
    // or "2:5", refuses the whole list and leaves l as it was. Blank text is valid and empties the
    // list.
    QList<ChaveVista> r;
    if (!s.trimmed().isEmpty())
        for (const QString& p : s.split(u',')) {
            const QStringList a = p.split(u':');
            int i = 0, d = 0;
            if (a.size() != 2 || !vistaLeInteiro(a[0], i) || !vistaLeInteiro(a[1], d) || i < 1 || (d != 1 && d != -1))
                return false;
            r.append({i, d});
        }
    l = r;
    return true;
}

// The first format: one JSON object (texts written before the line format).
bool vistaDeJson(const QString& texto, VistaGrelha& v)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &e);
    // Requiring "Colunas" keeps an unrelated JSON object from passing as a view. Nothing has been
    // written to v at this point.
    if (e.error != QJsonParseError::NoError || !d.isObject() || !d.object().contains("Colunas")) return false;
    const QJsonObject o = d.object();
    auto chaves = [](const QJsonValue& x) {
        QList<ChaveVista> l;
        // A key is a pair such as [3,-1]; a missing direction counts as ascending.
        for (const QJsonValue& k : x.toArray()) l.append({k.toArray().at(0).toInt(), k.toArray().at(1).toInt(1) < 0 ? -1 : 1});
        return l;
    };
    // A missing or mistyped value does not fail here: numbers become 0, texts empty and flags
    // false, unless a default is passed, as for TitulosVisiveis (true) and LinhasGrelha (-1).
    v.ModoVista = o["ModoVista"].toInt();
    v.TitulosVisiveis = o["TitulosVisiveis"].toBool(true);
    v.AlturaTitulos = o["AlturaTitulos"].toInt();
    v.AlturaLinhas = o["AlturaLinhas"].toInt();
    v.ColunasFixas = o["ColunasFixas"].toInt();
    v.LinhasGrelha = o["LinhasGrelha"].toInt(-1);
    v.LinhaTotais = o["LinhaTotais"].toInt();
    v.LetraTitulos = o["LetraTitulos"].toString();
    v.LetraLinhas = o["LetraLinhas"].toString();
    // The default passed is the value v already holds, so an absent colour keeps the one from the
    // struct.
    v.CorTitulos = quint32(o["CorTitulos"].toInteger(v.CorTitulos));
    v.FundoTitulos = quint32(o["FundoTitulos"].toInteger(v.FundoTitulos));
    v.CorLinhas = quint32(o["CorLinhas"].toInteger(v.CorLinhas));
    v.FundoGrelha = quint32(o["FundoGrelha"].toInteger(v.FundoGrelha));
    v.EtiquetaGrelha = o["EtiquetaGrelha"].toString();
    v.ChavesOrdenacao = chaves(o["ChavesOrdenacao"]);
    v.ChavesGrupo = chaves(o["ChavesGrupo"]);
    // Reading past the end of a QJsonArray gives an undefined value, so a shorter array leaves the
    // remaining entries empty or false.
    for (int i = 0; i < 3; ++i) v.Cabecalho[size_t(i)] = o["Cabecalho"].toArray().at(i).toString();
    for (int i = 0; i < 5; ++i) v.OpcoesPagina[size_t(i)] = o["OpcoesPagina"].toArray().at(i).toBool();
    for (const QJsonValue& cv : o["Colunas"].toArray()) {
        const QJsonObject c = cv.toObject();
        ColunaVista k;
        k.Chave = c["Chave"].toString();
        k.Indice = c["Indice"].toInt();
        k.CampoDados = c["CampoDados"].toString();
        k.OrigemSQL = c["OrigemSQL"].toString();
        k.TipoDados = c["TipoDados"].toInt();
        k.Titulo = c["Titulo"].toString();
        k.Visivel = c["Visivel"].toBool(true);
        k.Largura = c["Largura"].toInt();
        k.Posicao = c["Posicao"].toInt();
        k.Formato = c["Formato"].toString();
        k.FormatoGrupo = c["FormatoGrupo"].toString();
        k.PrefixoGrupo = c["PrefixoGrupo"].toString();
        k.Funcao = c["Funcao"].toInt();
        k.FormatoTotais = c["FormatoTotais"].toString();
        k.AlinhamentoTitulo = c["AlinhamentoTitulo"].toInt();
        k.AlinhamentoDados = c["AlinhamentoDados"].toInt();
        k.FiltroColuna = c["FiltroColuna"].toString();
        k.TextoAuxiliar = c["TextoAuxiliar"].toString();
        v.Colunas.push_back(k);
    }
    return true;
}

// One setting of the grid or of a column: false when the key is not known or the value does
// not read.
bool vistaGrelhaCampo(VistaGrelha& v, const QString& k, const QString& x)
{
    if (k == u"ModoVista") return vistaLeInteiro(x, v.ModoVista);
    if (k == u"TitulosVisiveis") return vistaLeBool(x, v.TitulosVisiveis);
    if (k == u"AlturaTitulos") return vistaLeInteiro(x, v.AlturaTitulos);
    if (k == u"AlturaLinhas") return vistaLeInteiro(x, v.AlturaLinhas);
    if (k == u"ColunasFixas") return vistaLeInteiro(x, v.ColunasFixas);
    if (k == u"LinhasGrelha") return vistaLeInteiro(x, v.LinhasGrelha);
    if (k == u"LinhaTotais") return vistaLeInteiro(x, v.LinhaTotais);
    // The comma expression stores the text and yields true: a text setting has no invalid value
    // once it is unescaped.
    if (k == u"LetraTitulos") return v.LetraTitulos = x, true;
    if (k == u"LetraLinhas") return v.LetraLinhas = x, true;
    if (k == u"CorTitulos") return vistaLeCor(x, v.CorTitulos);
    if (k == u"FundoTitulos") return vistaLeCor(x, v.FundoTitulos);
    if (k == u"CorLinhas") return vistaLeCor(x, v.CorLinhas);
    if (k == u"FundoGrelha") return vistaLeCor(x, v.FundoGrelha);
    if (k == u"EtiquetaGrelha") return v.EtiquetaGrelha = x, true;
    if (k == u"ChavesOrdenacao") return vistaLeChaves(x, v.ChavesOrdenacao);
    if (k == u"ChavesGrupo") return vistaLeChaves(x, v.ChavesGrupo);
    // The names count from 1 and the array from 0: "Cabecalho3" goes to entry 2.
    for (int i = 0; i < 3; ++i)
        if (k == QStringLiteral("Cabecalho%1").arg(i + 1)) return v.Cabecalho[size_t(i)] = x, true;
    // One digit per option: "10010" switches on the first and the fourth. The temporary array
    // keeps a bad digit from leaving the options half changed.
    if (k == u"OpcoesPagina") {
        if (x.size() != 5) return false;
        std::array<bool, 5> o{};
        for (int i = 0; i < 5; ++i)
            if (!vistaLeBool(x.mid(i, 1), o[size_t(i)])) return false;
        v.OpcoesPagina = o;
        return true;
    }
    return false;
}

// Chave is not accepted here, since the "[Coluna]" line sets it when the column is opened. No name
// is shared with vistaGrelhaCampo, so a line that reaches the wrong one of the two is refused, not
// misread.
bool vistaColunaCampo(ColunaVista& c, const QString& k, const QString& x)
{
    if (k == u"Indice") return vistaLeInteiro(x, c.Indice);
    if (k == u"CampoDados") return c.CampoDados = x, true;
    if (k == u"OrigemSQL") return c.OrigemSQL = x, true;
    if (k == u"TipoDados") return vistaLeInteiro(x, c.TipoDados);
    if (k == u"Titulo") return c.Titulo = x, true;
    if (k == u"Visivel") return vistaLeBool(x, c.Visivel);
    if (k == u"Largura") return vistaLeInteiro(x, c.Largura);
    if (k == u"Posicao") return vistaLeInteiro(x, c.Posicao);
    if (k == u"Formato") return c.Formato = x, true;
    if (k == u"FormatoGrupo") return c.FormatoGrupo = x, true;
    if (k == u"PrefixoGrupo") return c.PrefixoGrupo = x, true;
    if (k == u"Funcao") return vistaLeInteiro(x, c.Funcao);
    if (k == u"FormatoTotais") return c.FormatoTotais = x, true;
    if (k == u"AlinhamentoTitulo") return vistaLeInteiro(x, c.AlinhamentoTitulo);
    if (k == u"AlinhamentoDados") return vistaLeInteiro(x, c.AlinhamentoDados);
    if (k == u"FiltroColuna") return c.FiltroColuna = x, true;
    if (k == u"TextoAuxiliar") return c.TextoAuxiliar = x, true;
    return false;
}

} // namespace

// The order matters: the grid's settings must come before the first column, because DeTexto gives
// every line after a "[Coluna]" to that column. The order of the lines within one column, or
// within the grid's part, is free for the reader.
QString VistaGrelha::Texto() const
{
    QStringList l;
    l << vistaCabeca;
    auto n = [&l](const char* k, int v) { l << QString::fromLatin1(k) + u'=' + QString::number(v); };
    // Free text has to go through here; an unescaped line feed would split the value into two
    // lines.
    auto t = [&l](const QString& k, const QString& v) { l << k + u'=' + vistaEscapa(v); };
    n("ModoVista", ModoVista);
    n("TitulosVisiveis", TitulosVisiveis ? 1 : 0);
    n("AlturaTitulos", AlturaTitulos);
    n("AlturaLinhas", AlturaLinhas);
    n("ColunasFixas", ColunasFixas);
    n("LinhasGrelha", LinhasGrelha);
    n("LinhaTotais", LinhaTotais);
    t(QStringLiteral("LetraTitulos"), LetraTitulos);
    t(QStringLiteral("LetraLinhas"), LetraLinhas);
    l << QStringLiteral("CorTitulos=%1").arg(CorTitulos) << QStringLiteral("FundoTitulos=%1").arg(FundoTitulos)
      << QStringLiteral("CorLinhas=%1").arg(CorLinhas) << QStringLiteral("FundoGrelha=%1").arg(FundoGrelha);
    t(QStringLiteral("EtiquetaGrelha"), EtiquetaGrelha);
    l << QStringLiteral("ChavesOrdenacao=") + vistaChavesTexto(ChavesOrdenacao);
    l << QStringLiteral("ChavesGrupo=") + vistaChavesTexto(ChavesGrupo);
    for (int i = 0; i < 3; ++i) t(QStringLiteral("Cabecalho%1").arg(i + 1), Cabecalho[size_t(i)]);
    QString op;
    for (bool b : OpcoesPagina) op += b ? u'1' : u'0';
    l << QStringLiteral("OpcoesPagina=") + op;
    for (const ColunaVista& c : Colunas) {
        t(QStringLiteral("[Coluna]"), c.Chave);
        n("Indice", c.Indice);
        t(QStringLiteral("CampoDados"), c.CampoDados);
        t(QStringLiteral("OrigemSQL"), c.OrigemSQL);
        n("TipoDados", c.TipoDados);
        t(QStringLiteral("Titulo"), c.Titulo);
        n("Visivel", c.Visivel ? 1 : 0);
        n("Largura", c.Largura);
        n("Posicao", c.Posicao);
        t(QStringLiteral("Formato"), c.Formato);
        t(QStringLiteral("FormatoGrupo"), c.FormatoGrupo);
        t(QStringLiteral("PrefixoGrupo"), c.PrefixoGrupo);
        n("Funcao", c.Funcao);
        t(QStringLiteral("FormatoTotais"), c.FormatoTotais);
        n("AlinhamentoTitulo", c.AlinhamentoTitulo);
        n("AlinhamentoDados", c.AlinhamentoDados);
        t(QStringLiteral("FiltroColuna"), c.FiltroColuna);
        t(QStringLiteral("TextoAuxiliar"), c.TextoAuxiliar);
    }
    // The end mark is how DeTexto recognises a text that was cut short.
    l << QStringLiteral("[Fim]");
    return l.join(u'\n') + u'\n';
}

bool VistaGrelha::DeTexto(const QString& texto, QStringList* avisos)
{
    // Everything is read into a fresh record and moved into this one on success. A failed read
    // therefore changes nothing, and settings absent from a line-format text get their defaults,
    // not the values held before.
    VistaGrelha v;
    if (texto.trimmed().startsWith(u'{')) {
        if (!vistaDeJson(texto, v)) {
            if (avisos) *avisos << QStringLiteral("O texto da vista não se pode ler.");
            return false;
        }
        *this = std::move(v);
        return true;
    }
    QStringList falhas;
    const QStringList linhas = texto.split(u'\n');
    bool cabeca = false, fim = false;
    int lidas = 0;
    ColunaVista* col = nullptr;
    for (int i = 0; i < linhas.size(); ++i) {
        QString linha = linhas[i];
        // Accepts texts saved with CR LF line ends. A CR belonging to a value is stored as an
        // escape, so this does not eat data.
        if (linha.endsWith(u'\r')) linha.chop(1);
        if (linha.isEmpty()) continue;
        if (linha == vistaCabeca) {
            cabeca = true;
            continue;
        }
        if (linha == u"[Fim]") {
            fim = true;
            // Whatever follows the end mark is ignored.
            break;
        }
        // The first "=" splits the line, so "Titulo=a=b" gives the value "a=b". A line without
        // one, or with nothing before it, is reported as unreadable.
        const qsizetype eq = linha.indexOf(u'=');
        QString valor;
        if (eq <= 0 || !vistaDesescapa(linha.mid(eq + 1), valor)) {
            falhas << QStringLiteral("linha %1 ilegível").arg(i + 1);
            continue;
        }
        const QString chave = linha.left(eq);
        bool ok;
        if (chave == u"[Coluna]") {
            if (valor.trimmed().isEmpty()) {
                falhas << QStringLiteral("linha %1: coluna sem chave").arg(i + 1);
                // With no column open, the lines of this nameless one go to vistaGrelhaCampo,
                // which refuses them; without the reset they would overwrite the previous column.
                col = nullptr;
                continue;
            }
            ColunaVista c;
            c.Chave = valor;
            v.Colunas.push_back(c);
            // Taken again after each push_back, because growing the vector may move its elements
            // and leave an older pointer dangling.
            col = &v.Colunas.back();
            ok = true;
        } else if (col) {
            ok = vistaColunaCampo(*col, chave, valor);
        } else {
            ok = vistaGrelhaCampo(v, chave, valor);
        }
        // Only accepted settings and column openings count; an unknown name or a bad value is a
        // fault reported with its line number, from 1.
        if (ok) ++lidas;
        else falhas << QStringLiteral("linha %1: %2").arg(i + 1).arg(chave);
    }
    if (!cabeca) falhas.prepend(QStringLiteral("sem a linha de abertura da vista"));
    if (!fim) falhas << QStringLiteral("o texto está cortado");
    // The opening and end lines are not counted, so a text made of just those two is refused. One
    // good line is enough to accept the rest with warnings.
    if (lidas == 0) {
        if (avisos) *avisos << QStringLiteral("O texto da vista não se pode ler.");
        return false;
    }
    if (avisos)
        for (const QString& f : falhas) *avisos << QStringLiteral("Vista danificada: %1.").arg(f);
    *this = std::move(v);
    return true;
}

// Ignores case and returns the first match when keys repeat, or null. The pointer goes into
// Colunas and lasts only until that vector is changed.
const ColunaVista* VistaGrelha::Coluna(const QString& chave) const
{
    for (const ColunaVista& c : Colunas)
        if (c.Chave.compare(chave, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

platform::Resultado GravaFicheiroVista(const QString& caminho, const QString& texto)
{
    if (QString erro; !platform::writeFile(caminho, texto.toUtf8(), &erro)) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    return {};
}

platform::ResultadoDe<QString> LeFicheiroVista(const QString& caminho)
{
    // Never a pipe or a device picked in the import (the read would wait on it for ever).
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(caminho, platform::limits::settings, &erro);
    if (!bytes) return platform::falhaDaMensagem(platform::Falha::Motor, erro);
    // Decoding does not fail: invalid UTF-8 becomes replacement characters, and whether the text
    // is a view is left to DeTexto.
    return QString::fromUtf8(*bytes);
}

} // namespace widgets
