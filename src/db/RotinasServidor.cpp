/*
 * Turns the SQL files built into the program into statements ready to run. A file is read from the
 * resources, the parts it names are put in recursively, each remaining @name@ is bound from the
 * caller's values, and only then is the text split at its semicolons. Failures on the way are not
 * reported apart: they come back as a single statement that raises the message on the server. The
 * digest reads the same files raw, before parts or values go in, so it depends on the rules alone
 * and not on a company.
 */
#include "db/RotinasServidor.h"
#include "db/DireitosOperadores.h"
#include "db/TiposSaft.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace db {

namespace {
const QString kPasta = QStringLiteral(":/servidor/sql");

// An empty file and a missing one both give empty text; only *ok tells them apart.
QString texto(const QString& nome, bool* ok)
{
    QFile f(kPasta + u'/' + nome + QStringLiteral(".sql"));
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

QString falha(const QString& porque)
{
    // The message sits inside a quoted SQL literal, so each quote in it is doubled or it would end
    // the literal early.
    QString t = porque;
    t.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("DO $kv$ BEGIN RAISE EXCEPTION '%1'; END $kv$").arg(t);
}

// Where a quoted stretch starting at i (a quote, a quoted name or a dollar tag) ends, past it;
// -1 when none starts there.
qsizetype fimCitacao(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c == u'\'') {
        // The E counts as an escape prefix only when it stands alone: in E'a\'b' the backslash
        // hides the second quote and the end is 7, while an E that closes a longer word leaves
        // backslashes as plain characters.
        const bool e = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e') && (i < 2 || !(s[i - 2].isLetterOrNumber() || s[i - 2] == u'_'));
        for (qsizetype j = i + 1; j < s.size(); ++j) {
            if (e && s[j] == u'\\') { ++j; continue; }
            if (s[j] == u'\'') {
                // A doubled quote is one quote inside the text: 'a''b' ends at 6, not at 3.
                if (j + 1 < s.size() && s[j + 1] == u'\'') { ++j; continue; }
                return j + 1;
            }
        }
        // Left open, the quote takes the rest of the text, so no later semicolon splits it.
        return s.size();
    }
    if (c == u'"') {
        const qsizetype j = s.indexOf(u'"', i + 1);
        return j < 0 ? s.size() : j + 1;
    }
    // A $ straight after a letter, digit or underscore belongs to that name and opens nothing.
    if (c == u'$' && (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == u'_'))) {
        static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
        const QRegularExpressionMatch m = tag.match(s, i);
        if (!m.hasMatch()) return -1;
        // Only the same tag closes the body, so quotes, semicolons and other tags inside it are
        // passed over.
        const qsizetype j = s.indexOf(m.captured(0), m.capturedEnd());
        return j < 0 ? s.size() : j + m.capturedLength();
    }
    return -1;
}

QString semComentariosIniciais(QString t)
{
    for (;;) {
        t = t.trimmed();
        if (!t.startsWith(QLatin1String("--"))) return t;
        const qsizetype n = t.indexOf(u'\n');
        if (n < 0) return {};
        t = t.mid(n + 1);
    }
}
} // namespace

QStringList divideInstrucoes(const QString& s)
{
    QStringList out;
    qsizetype inicio = 0;
    // Takes the text from inicio up to fim and steps over the semicolon there: for "a;b" it is
    // called with 1, then with 3. Pieces left empty once their leading comments go are dropped.
    const auto fecha = [&](qsizetype fim) {
        const QString t = semComentariosIniciais(s.mid(inicio, fim - inicio));
        if (!t.isEmpty()) out << t;
        inicio = fim + 1;
    };
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        // Comments are tested before quotes, so an apostrophe in a comment opens no string.
        if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
            const qsizetype n = s.indexOf(u'\n', i);
            i = n < 0 ? s.size() : n;
            continue;
        }
        if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            const qsizetype n = s.indexOf(QLatin1String("*/"), i + 2);
            i = n < 0 ? s.size() : n + 2;
            continue;
        }
        if (const qsizetype f = fimCitacao(s, i); f >= 0) {
            i = f;
            continue;
        }
        if (c == u';') fecha(i);
        ++i;
    }
    // The last statement needs no semicolon of its own.
    fecha(s.size());
    return out;
}

QHash<QString, QString> valoresEmpresa(const QString& esquema, const PapeisEmpresa& p)
{
    // Keys must be lower-case letters and underscores, the only names the markers' pattern finds.
    // Values go into the SQL as they stand, with no quoting added.
    return {{QStringLiteral("esquema"), esquema},
            {QStringLiteral("venda"), p.venda},
            {QStringLiteral("leitura"), p.leitura},
            {QStringLiteral("envio"), p.envio},
            {QStringLiteral("copia"), p.copia},
            {QStringLiteral("corrida"), p.corrida},
            {QStringLiteral("consulta"), p.consulta},
            {QStringLiteral("sql"), p.sql},
            {QStringLiteral("selo"), kEsquemaSelo},
            {QStringLiteral("tentativas_livres"), QString::number(kTentativasLivres)},
            {QStringLiteral("espera_maxima"), QString::number(kEsperaMaxima)},
            {QStringLiteral("falhas_espera_maxima"), QString::number(kFalhasEsperaMaxima)},
            {QStringLiteral("janela_falhas"), QString::number(kJanelaFalhas)},
            {QStringLiteral("codigo_at_minimo"), QString::number(kCodigoATMinimo)},
            {QStringLiteral("codigo_at_maximo"), QString::number(kCodigoATMaximo)},
            {QStringLiteral("folga_dono"), QString::number(kFolgaDono)},
            {QStringLiteral("ligacoes_posto"), QString::number(kLigacoesPosto)},
            {QStringLiteral("vezes_retentor"), QString::number(kVezesRetentor)},
            {QStringLiteral("nome_serie"), sqlNomeSerie(QStringLiteral("saft"), QStringLiteral("serie"))},
            {QStringLiteral("saft_assinados"), sqlSaftAssinados()},
            {QStringLiteral("sigla_saft"), sqlSiglaSaft(QStringLiteral("saft"))}};
}

namespace {
// File nome's text with each part it names (@parte(chave => 'valor', ...)@, a file of partes/
// whose @chave@ are the values given) put in its place, a part's own parts too; "" with erro
// set where a file is missing.
QString comPartes(const QString& nome, const QHash<QString, QString>& args, int fundo, QString* erro)
{
    bool ok = false;
    QString t = texto(nome, &ok);
    if (!ok) {
        *erro = QStringLiteral("As regras %1 do servidor não estão no programa.").arg(nome);
        return {};
    }
    if (fundo > 0) {
        // A part goes in without its heading, its values first.
        t = semComentariosIniciais(t);
        // Done before the parts are looked for, so a part can hand a value it received on to a
        // part it names.
        for (auto a = args.constBegin(); a != args.constEnd(); ++a) t.replace(u'@' + a.key() + u'@', a.value());
    }
    // Stops a part that names itself, directly or through others; parts may nest eight deep.
    if (fundo > 8) {
        *erro = QStringLiteral("As regras %1 do servidor incluem-se a si mesmas.").arg(nome);
        return {};
    }
    // Quoted values are matched whole, so a ")" inside one does not end the call.
    static const QRegularExpression parte(QStringLiteral("@([a-z_]+)\\(((?:[^')]|'(?:[^']|'')*')*)\\)@"));
    static const QRegularExpression valor(QStringLiteral("([a-z_]+)\\s*=>\\s*'((?:[^']|'')*)'"));
    QString out;
    qsizetype de = 0;
    for (QRegularExpressionMatchIterator it = parte.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QHash<QString, QString> dados;
        for (QRegularExpressionMatchIterator v = valor.globalMatch(m.captured(2)); v.hasNext();) {
            const QRegularExpressionMatch x = v.next();
            // Undoes the SQL doubling: 'a''b' gives a'b. A key given twice keeps its last value.
            dados.insert(x.captured(1), x.captured(2).replace(QStringLiteral("''"), QStringLiteral("'")));
        }
        const QString dentro = comPartes(QStringLiteral("partes/") + m.captured(1), dados, fundo + 1, erro);
        // The first failure ends every level, so erro must come in empty.
        if (!erro->isEmpty()) return {};
        out += t.mid(de, m.capturedStart() - de) + dentro;
        de = m.capturedEnd();
    }
    return out + t.mid(de);
}
} // namespace

QStringList instrucoesServidor(const QString& nome, const QHash<QString, QString>& valores)
{
    QString erro;
    const QString t = comPartes(nome, {}, 0, &erro);
    if (!erro.isEmpty()) return {falha(erro)};
    // One pass: a value is never read again for names.
    static const QRegularExpression marca(QStringLiteral("@([a-z_]+)@"));
    QString ligado;
    qsizetype de = 0;
    for (QRegularExpressionMatchIterator it = marca.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto v = valores.constFind(m.captured(1));
        // One unknown name gives up the whole file, so no statement of it runs half bound.
        if (v == valores.constEnd()) return {falha(QStringLiteral("As regras %1 do servidor usam %2, que o programa não dá.").arg(nome, m.captured(0)))};
        ligado += t.mid(de, m.capturedStart() - de) + *v;
        de = m.capturedEnd();
    }
    ligado += t.mid(de);
    // Split after binding, so quotes and semicolons brought in by a value count too.
    return divideInstrucoes(ligado);
}

QString digestoServidor()
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    // Folder order and the sort by name are fixed because the digest depends on the order of the
    // data. Each file's name goes in before its content, so a rename changes the digest too.
    for (const QString& pasta : {kPasta, kPasta + QStringLiteral("/partes")}) {
        const QDir d(pasta);
        for (const QString& f : d.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile x(d.filePath(f));
            if (!x.open(QIODevice::ReadOnly)) continue;
            h.addData(f.toUtf8());
            h.addData(QByteArrayView("\n", 1));
            h.addData(x.readAll());
        }
    }
    return QString::fromLatin1(h.result().toHex());
}

} // namespace db
