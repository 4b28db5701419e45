/*
 * Turns an error code (errno, SQLite, SQLSTATE, CURLcode) or an engine's English text into a
 * Portuguese cause with advice, builds messages from it, and later cuts or translates those
 * messages for the operator. A causa function picks the Causa, then mensagemFalha or comCausa
 * joins it to the caller's words and puts the engine's text last, as " [...]". That bracket form
 * is what the second half relies on: semTextoMotor, textoEcra and semRepetir take the engine's
 * text out by it. An empty titulo means an unknown cause all the way through. Changing the
 * punctuation of a message therefore means changing the functions that take it apart.
 */
#include "platform/MotivoFalha.h"

#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// These wordings are functions so that several codes and phrases can share one, and so that the
// tables below can hold them as plain pointers. An advice carries no full stop, since the message
// builders add it, and its word "repita" is what semRepetir looks for.
Causa discoCheio() { return {QStringLiteral("Disco cheio"), QStringLiteral("liberte espaço no disco e repita")}; }
Causa erroDisco()
{
    return {QStringLiteral("Erro de leitura ou escrita no disco"),
            QStringLiteral("verifique o disco (ou a pen) e repita; se voltar a falhar, chame o técnico")};
}
Causa semPermissao()
{
    return {QStringLiteral("Sem permissão"), QStringLiteral("escolha outra pasta ou peça ao técnico a permissão de escrita")};
}
Causa soLeitura()
{
    return {QStringLiteral("Disco só de leitura"),
            QStringLiteral("escolha outro destino ou verifique se o disco (ou a pen) está protegido contra escrita")};
}
Causa semMemoria() { return {QStringLiteral("Memória esgotada"), QStringLiteral("feche outros programas e repita")}; }
Causa redeFalhou()
{
    return {QStringLiteral("Ligação interrompida"), QStringLiteral("verifique a rede e repita")};
}
Causa servidorNaoResponde()
{
    return {QStringLiteral("O servidor não responde"), QStringLiteral("verifique o endereço, a porta e a rede, e repita")};
}
Causa tempoEsgotado()
{
    return {QStringLiteral("Tempo limite esgotado"), QStringLiteral("o servidor não respondeu a tempo; repita mais tarde")};
}
// The semicolon inside this advice matters to semRepetir: it cuts at the last one before "repita",
// so the explanation that another station holds the database stays and only the advice to wait
// goes.
Causa ocupada()
{
    return {QStringLiteral("Base de dados ocupada"),
            QStringLiteral("outro posto ou programa tem-na bloqueada; espere um pouco e repita")};
}
Causa estruturaIncompleta()
{
    return {QStringLiteral("Falta uma tabela ou coluna na base de dados"),
            QStringLiteral("a base de dados é de outra versão ou está incompleta; chame o técnico para a actualizar")};
}
Causa danificada()
{
    return {QStringLiteral("Base de dados danificada"),
            QStringLiteral("não continue a trabalhar nela; chame o técnico para a recuperar de uma cópia de segurança")};
}
Causa ligacaoPerdida()
{
    return {QStringLiteral("Ligação ao servidor de base de dados perdida"),
            QStringLiteral("verifique a rede e o servidor, e repita")};
}
Causa recusaLogin()
{
    return {QStringLiteral("Utilizador ou palavra-passe recusados pelo servidor"),
            QStringLiteral("verifique a conta configurada e repita")};
}
Causa segura()
{
    return {QStringLiteral("Ligação segura recusada"),
            QStringLiteral("verifique o certificado do servidor e a opção de ligação segura")};
}

} // namespace

// Codes that leave the operator the same thing to do share one cause. Zero and codes without a
// case give the empty cause, which mensagemFalha words as "Falha: ...".
Causa causaSistema(int e)
{
    switch (e) {
    case ENOSPC:
    case EDQUOT: return discoCheio();
    case EFBIG:
        return {QStringLiteral("Ficheiro grande demais para o disco"), QStringLiteral("escolha outro destino e repita")};
    case EIO: return erroDisco();
    case EACCES:
    case EPERM: return semPermissao();
    case EROFS: return soLeitura();
    case ENOENT:
    case ENOTDIR: return {QStringLiteral("Pasta ou ficheiro inexistente"), QStringLiteral("verifique o caminho e repita")};
    case EISDIR: return {QStringLiteral("O caminho é uma pasta"), QStringLiteral("indique um ficheiro")};
    case ENAMETOOLONG: return {QStringLiteral("Nome longo demais"), QStringLiteral("escolha um nome ou pasta mais curtos")};
    case EBUSY:
    case ETXTBSY: return {QStringLiteral("Ficheiro em uso"), QStringLiteral("feche o programa que o usa e repita")};
    case EMFILE:
    case ENFILE: return {QStringLiteral("Ficheiros abertos demais"), QStringLiteral("feche outros programas e repita")};
    case ENOMEM: return semMemoria();
    case ENXIO:
    case ENODEV: return {QStringLiteral("Dispositivo desligado"), QStringLiteral("ligue o dispositivo e repita")};
    case EAGAIN: return {QStringLiteral("Dispositivo ocupado"), QStringLiteral("espere um pouco e repita")};
    case ETIMEDOUT: return tempoEsgotado();
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH: return servidorNaoResponde();
    case ECONNRESET:
    case EPIPE:
    case ENETDOWN: return redeFalhou();
    default: return {};
    }
}

Causa causaSqlite(int codigo)
{
    // For example 778 is 3 * 256 + 10, so the mask leaves 10 and the disk error is found without a
    // case for each extended code.
    switch (codigo & 0xFF) { // an extended code keeps its primary code in the low byte
    case 13: return discoCheio();                                     // SQLITE_FULL
    case 10: return erroDisco();                                      // SQLITE_IOERR
    case 8:                                                           // SQLITE_READONLY
        return {QStringLiteral("Base de dados só de leitura"),
                QStringLiteral("verifique as permissões do ficheiro e da pasta da base de dados, e repita")};
    case 5:                                                           // SQLITE_BUSY
    case 6: return ocupada();                                         // SQLITE_LOCKED
    case 14:                                                          // SQLITE_CANTOPEN
        return {QStringLiteral("A base de dados não se pode abrir"),
                QStringLiteral("verifique se o ficheiro e a pasta existem e se se podem escrever")};
    case 11:                                                          // SQLITE_CORRUPT
    case 26: return danificada();                                     // SQLITE_NOTADB
    case 7: return semMemoria();                                      // SQLITE_NOMEM
    case 3: return semPermissao();                                    // SQLITE_PERM
    default: return {};
    }
}

// Takes the five-character SQLSTATE and compares it exactly, except for class 08, which is taken
// by its first two characters. An empty or unlisted state gives the empty cause.
Causa causaPostgres(const QString& s)
{
    if (s == u"53100")
        return {QStringLiteral("Disco do servidor cheio"),
                QStringLiteral("peça ao técnico que liberte espaço no servidor de base de dados e repita")};
    if (s == u"53200") return {QStringLiteral("Memória do servidor esgotada"), QStringLiteral("espere um pouco e repita")};
    if (s == u"53300")
        return {QStringLiteral("O servidor não aceita mais ligações"),
                QStringLiteral("feche o programa num posto que não esteja a usar, ou chame o técnico")};
    if (s == u"58030") return {QStringLiteral("Erro de disco no servidor"), QStringLiteral("chame o técnico")};
    if (s == u"25006")
        return {QStringLiteral("Servidor só de leitura"), QStringLiteral("ligue-se ao servidor principal ou chame o técnico")};
    if (s == u"57P01" || s == u"57P02" || s == u"57P03")
        return {QStringLiteral("O servidor de base de dados foi desligado"),
                QStringLiteral("espere que o servidor volte a funcionar e repita")};
    if (s == u"28P01" || s == u"28000") return recusaLogin();
    // The whole connection class tells the operator the same thing, so 08001 and 08006 both end
    // here.
    if (s.startsWith(u"08")) return ligacaoPerdida();
    // A statement's limit ran out, most often waiting for rows another session holds.
    if (s == u"57014")
        return {QStringLiteral("A base de dados não respondeu a tempo"),
                QStringLiteral("outro posto ou programa pode estar a reter os dados de que a operação precisa; espere um pouco e repita, "
                               "e se voltar a acontecer chame o técnico")};
    if (s == u"55P03") return ocupada();
    return {};
}

// Works on the bare number, so this code needs no libcurl header; the names beside the cases are
// the only link to libcurl's list. Zero, which is success, falls to the default and gives no
// cause.
Causa causaCurl(int codigo)
{
    switch (codigo) {
    case 3: return {QStringLiteral("Endereço do servidor inválido"), QStringLiteral("verifique o endereço configurado")};
    case 5:
    case 6: // CURLE_COULDNT_RESOLVE_HOST
        return {QStringLiteral("Servidor não encontrado"),
                QStringLiteral("verifique o nome do servidor e a ligação à Internet")};
    case 7: return servidorNaoResponde(); // CURLE_COULDNT_CONNECT
    case 9: // CURLE_REMOTE_ACCESS_DENIED
        return {QStringLiteral("Acesso recusado pelo servidor"), QStringLiteral("verifique a conta e a pasta configuradas")};
    case 18: // CURLE_PARTIAL_FILE
    case 52: // CURLE_GOT_NOTHING
    case 55: // CURLE_SEND_ERROR
    case 56: return redeFalhou(); // CURLE_RECV_ERROR
    case 23: // CURLE_WRITE_ERROR
        return {QStringLiteral("A resposta do servidor não se pode gravar"), QStringLiteral("verifique o espaço no disco e repita")};
    case 25: // CURLE_UPLOAD_FAILED
    case 21: // CURLE_QUOTE_ERROR
        return {QStringLiteral("O servidor recusou o envio"),
                QStringLiteral("verifique os endereços, a conta e as permissões no servidor")};
    case 26: // CURLE_READ_ERROR
        return {QStringLiteral("O ficheiro a enviar não se pode ler"), QStringLiteral("verifique se o ficheiro existe e repita")};
    case 27: return semMemoria(); // CURLE_OUT_OF_MEMORY
    case 28: return tempoEsgotado(); // CURLE_OPERATION_TIMEDOUT
    case 35: // CURLE_SSL_CONNECT_ERROR
    case 58: // CURLE_SSL_CERTPROBLEM
    case 60: // CURLE_PEER_FAILED_VERIFICATION
    case 77: // CURLE_SSL_CACERT_BADFILE
    case 83: return segura(); // CURLE_SSL_ISSUER_ERROR
    case 64: // CURLE_USE_SSL_FAILED
        return {QStringLiteral("O servidor não aceita ligação segura"),
                QStringLiteral("verifique a opção de ligação segura configurada")};
    // A stop by the progress callback is not a fault, so the advice asks for no check before
    // trying again.
    case 42: return {QStringLiteral("Cancelado pelo operador"), QStringLiteral("repita quando quiser")}; // CURLE_ABORTED_BY_CALLBACK
    case 67: // CURLE_LOGIN_DENIED
    case 94: return recusaLogin(); // CURLE_AUTH_ERROR
    case 70: // CURLE_REMOTE_DISK_FULL
        return {QStringLiteral("Disco do servidor cheio"), QStringLiteral("peça ao responsável do servidor que liberte espaço")};
    case 78: // CURLE_REMOTE_FILE_NOT_FOUND
        return {QStringLiteral("Ficheiro ou pasta inexistente no servidor"), QStringLiteral("verifique a pasta configurada")};
    case 8: // CURLE_WEIRD_SERVER_REPLY
    case 1: // CURLE_UNSUPPORTED_PROTOCOL
        return {QStringLiteral("Resposta do servidor não reconhecida"), QStringLiteral("verifique o endereço e a porta configurados")};
    default: return {};
    }
}

namespace {

// The engines' phrases a cause is known by, where only a text is given.
struct Frase {
    // Looked for anywhere in the text, letter case ignored, and read as Latin-1, so a phrase here
    // has to stay within that character set.
    const char* texto;
    // A pointer rather than a ready Causa, so the strings are built only when a phrase matches.
    // The lambdas in the tables convert to it because they capture nothing.
    Causa (*causa)();
};
// Order counts: where a text holds several phrases, the first row that matches gives the cause. No
// row here may have a null causa, because causaTexto calls it without a test; null is only for
// kBiblioteca.
const Frase kFrases[] = {
    {"No space left on device", discoCheio},
    {"database or disk is full", discoCheio},
    {"Disk quota exceeded", discoCheio},
    {"could not extend file", [] { return causaPostgres(QStringLiteral("53100")); }},
    {"Read-only file system", soLeitura},
    {"attempt to write a readonly database", [] { return causaSqlite(8); }},
    {"Permission denied", semPermissao},
    {"Input/output error", erroDisco},
    {"disk I/O error", erroDisco},
    {"database is locked", ocupada},
    {"lock timeout", ocupada},
    {"no such table", estruturaIncompleta},
    {"no such column", estruturaIncompleta},
    {"database disk image is malformed", danificada},
    {"file is not a database", danificada},
    {"server closed the connection unexpectedly", ligacaoPerdida},
    {"terminating connection due to administrator command", [] { return causaPostgres(QStringLiteral("57P01")); }},
    {"Connection refused", servidorNaoResponde},
    {"password authentication failed", recusaLogin},
    {"Out of memory", semMemoria},
};

} // namespace

// Goes by table order, not by where the phrases stand in the text, and gives the empty cause when
// none is found.
Causa causaTexto(const QString& t)
{
    for (const Frase& f : kFrases)
        if (t.contains(QLatin1String(f.texto), Qt::CaseInsensitive)) return f.causa();
    return {};
}

namespace {

// Has to match, character for character, what comCausa writes before the engine's text. If the two
// drift apart, semCausa no longer recognises a wrapped text and the message names its cause twice.
QString prefixo(const Causa& c) { return c.titulo + QStringLiteral(": ") + c.conselho + QStringLiteral(". ["); }

// A text that already went through comCausa: the engine's text inside it.
QString semCausa(const Causa& causa, const QString& texto)
{
    const QString t = texto.trimmed();
    // Unwraps only a text with this same cause: "Disco cheio: liberte espaço no disco e repita.
    // [No space left on device]" gives back "No space left on device". Just the last bracket is
    // chopped, so brackets within the engine's text survive. A text wrapped with another cause
    // stays whole and ends up nested, which semParenteses can handle.
    if (causa.conhecida() && t.startsWith(prefixo(causa)) && t.endsWith(u']')) return t.mid(prefixo(causa).size()).chopped(1);
    return t;
}

QString comDetalhe(QString m, const QString& detalhe)
{
    // No text, no brackets: falhaDaMensagem depends on this to tell a message that has engine
    // words from one that has none.
    if (!detalhe.isEmpty()) m += QStringLiteral(" [") + detalhe + u']';
    return m;
}

} // namespace

QString mensagemFalha(const Causa& causa, const QString& oQueFalhou, const QString& textoMotor)
{
    // The semicolon before the advice is where semRepetir later cuts, keeping the cause and what
    // failed.
    const QString m = causa.conhecida() ? causa.titulo + QStringLiteral(": ") + oQueFalhou + QStringLiteral("; ") + causa.conselho + u'.'
                                        : QStringLiteral("Falha: ") + oQueFalhou + u'.';
    return comDetalhe(m, semCausa(causa, textoMotor));
}

QString comCausa(const Causa& causa, const QString& textoMotor)
{
    // Returned exactly as given, not even trimmed, so a caller can pass each error through here
    // without first asking whether its cause is known.
    if (!causa.conhecida()) return textoMotor;
    return comDetalhe(causa.titulo + QStringLiteral(": ") + causa.conselho + u'.', semCausa(causa, textoMotor));
}

Resultado falhaDaMensagem(Falha tipo, const QString& mensagem)
{
    const QString curta = semTextoMotor(mensagem);
    // Equal texts mean that no bracket was taken out, so there are no engine's words to hand on
    // and the third argument stays empty.
    return Resultado::falha(tipo, curta, curta == mensagem ? QString() : mensagem);
}

namespace {

// The text without each " [...]" (its brackets nested or not) whose words tira takes.
template <class Tira>
QString semParenteses(const QString& mensagem, Tira tira)
{
    QString r;
    r.reserve(mensagem.size());
    qsizetype i = 0;
    while (i < mensagem.size()) {
        // The space is part of the mark: a bracket at the very start of the text, or one glued to
        // a word as in "a[1]", does not open a group.
        const qsizetype abre = mensagem.indexOf(QStringLiteral(" ["), i);
        if (abre < 0) break;
        // Its closing bracket, past any the engine's text holds.
        qsizetype fecha = -1;
        int nivel = 0;
        // Starts on the opening bracket itself, so nivel goes to 1 at once and returns to 0 only
        // at its own partner. In " [near [x] here]" it runs 1, 2, 1, 0 and stops at the last
        // bracket.
        for (qsizetype k = abre + 1; k < mensagem.size() && fecha < 0; ++k) {
            if (mensagem[k] == u'[') ++nivel;
            else if (mensagem[k] == u']' && --nivel == 0) fecha = k;
        }
        // A bracket that never closes ends the search, and the rest is copied as it stands, so a
        // truncated message loses no words.
        if (fecha < 0) break;
        r += QStringView(mensagem).mid(i, abre - i);
        // The test sees the words without the brackets, while a group that stays is copied with
        // its leading space. In "a [b] c", abre is 1 and fecha is 4: tira gets "b", and the result
        // is "a c" or the text unchanged. Groups nested in one that stays are not tested apart.
        if (!tira(mensagem.mid(abre + 2, fecha - abre - 2))) r += QStringView(mensagem).mid(abre, fecha + 1 - abre);
        i = fecha + 1;
    }
    r += QStringView(mensagem).mid(i);
    return r;
}

} // namespace

QString semTextoMotor(const QString& mensagem)
{
    // Takes every group without reading its words; textoEcra is the one that looks inside before
    // leaving a group out.
    return semParenteses(mensagem, [](const QString&) { return true; });
}

namespace {

// Beside those, the client library's own English on a failure (libpq's, and the driver's
// "Unable to ..." that ends each): what names a cause, and what only goes on from it (causa empty).
const Frase kBiblioteca[] = {
    {"no connection to the server", ligacaoPerdida},
    {"could not receive data from server", ligacaoPerdida},
    {"could not send data to server", ligacaoPerdida},
    {"SSL connection has been closed unexpectedly", ligacaoPerdida},
    {"SSL SYSCALL error", ligacaoPerdida},
    {"connection to server was lost", ligacaoPerdida},
    {"invalid socket", ligacaoPerdida},
    {"connection to server at", servidorNaoResponde},
    {"This probably means the server terminated abnormally", nullptr},
    {"before or while processing the request", nullptr},
    // The connection's own action after them (every one it names).
    {"Unable to create query", nullptr},
    {"Unable to send query", nullptr},
    {"Unable to fetch row", nullptr},
    {"Unable to execute", nullptr},
    {"Unable to prepare statement", nullptr},
    {"Unable to bind parameters", nullptr},
    {"Error opening database", nullptr},
    // Where in the server's own code the failure happened.
    {"CONTEXT:  ", nullptr},
    {"PL/pgSQL function", nullptr},
    {"is not accepting jobs", nullptr}, // lp's, of a queue closed to jobs
};

// Where the library's words begin in a line (-1: none), and the cause they name.
qsizetype inicioBiblioteca(const QString& linha, Causa* causa)
{
    qsizetype inicio = -1;
    const auto procura = [&](const auto& tabela) {
        for (const Frase& f : tabela) {
            const qsizetype i = linha.indexOf(QLatin1String(f.texto), 0, Qt::CaseInsensitive);
            if (i < 0) continue;
            // The position and the cause are chosen apart: the earliest phrase in the line marks
            // where the library's words begin, while the first row with a cause names it.
            if (inicio < 0 || i < inicio) inicio = i;
            // Rows with a null causa still move inicio, so their words are left out of the line,
            // but they name nothing. The causa argument is null when eDaBiblioteca only asks
            // whether there is a match.
            if (f.causa && causa && !causa->conhecida()) *causa = f.causa();
        }
    };
    // This table goes first because its phrases are the more exact. In "connection to server at
    // ... failed: password authentication failed" the words begin at the first phrase, but the
    // cause is the refused login, not a server that does not answer.
    procura(kFrases);
    procura(kBiblioteca);
    return inicio;
}

bool eDaBiblioteca(const QString& texto) { return inicioBiblioteca(texto, nullptr) >= 0; }

} // namespace

// Works in three steps: brackets with library words go, severity words go, then the lines are read
// one by one. Library lines that follow each other form a run, which is replaced by a single
// sentence with its cause; the program's own lines pass through unchanged.
QString textoEcra(const QString& texto)
{
    // The engine's words the program put in brackets after its own: left out. Brackets of
    // anything else ("[OK]") stay.
    QString t = semParenteses(texto, eDaBiblioteca);
    // The server's severity, in English, before its message
    // (glued to what came before it, as a message put together may give it).
    static const QRegularExpression severidade(QStringLiteral("(FATAL|PANIC|ERROR|WARNING):\\s+"));
    // Done before the lines are read, because a severity left in front of a library phrase would
    // count as the program's own words and be shown.
    t.replace(severidade, QString());

    // Then the library's words given whole: in their place the cause they name, once; the
    // lines as the box shows them (each carriage return a line).
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    // What goes with the library's words: the SQLSTATE after them, or its empty brackets.
    static const QRegularExpression estado(QStringLiteral("^(\\(?[0-9A-Z]{5}\\)?|\\(\\))$"));
    // The state of the pass: saida holds the finished lines, causa the cause of the current run,
    // and naBiblioteca tells whether a run is open.
    QStringList saida;
    Causa causa;
    bool naBiblioteca = false;
    // A text that says the document stands gives no cause's advice to repeat: nothing is to be
    // done again.
    const bool gravado = t.contains(QLatin1String("DOCUMENTO GRAVADO"));
    const auto fechaBiblioteca = [&] {
        // Once: not where the program's own words, or a run before, already name it.
        if (naBiblioteca && causa.conhecida() && !t.contains(causa.titulo) && !saida.join(u'\n').contains(causa.titulo)) {
            const QString dita = gravado ? causa.titulo + u'.' : causa.titulo + QStringLiteral(": ") + causa.conselho + u'.';
            // A line that ends in a colon is waiting for its reason, so the cause goes on that
            // line: "Erro ao gravar: no such table: x" becomes "Erro ao gravar: Falta uma tabela
            // ou coluna na base de dados: ...".
            if (!saida.isEmpty() && saida.last().endsWith(u':')) saida.last() += u' ' + dita;
            else saida << dita;
        }
        naBiblioteca = false;
        causa = {};
    };
    for (const QString& linha : t.split(quebra)) {
        Causa desta;
        const qsizetype inicio = inicioBiblioteca(linha, &desta);
        if (inicio < 0) {
            const QString so = linha.trimmed();
            // What closes the library's words (a bracket, its code) goes with them.
            if (naBiblioteca && (so.isEmpty() || so == u")" || so == u"]" || estado.match(so).hasMatch())) continue;
            // An own line ends the run, and the cause has to be written before it to keep the
            // order of the text.
            fechaBiblioteca();
            saida << linha;
            continue;
        }
        // The first known cause of a run holds. "server closed the connection unexpectedly", then
        // "This probably means the server terminated abnormally", then "Unable to create query"
        // make one run, told once as the lost connection.
        if (!causa.conhecida()) causa = desta;
        // Only what stands before the phrase can be the program's own; the rest of the line goes
        // with the library's words.
        QString antes = linha.left(inicio);
        while (!antes.isEmpty() && (antes.back().isSpace() || antes.back() == u'\t')) antes.chop(1);
        // A bare code before the phrase, such as "(08006)", belongs to the library too and is not
        // shown.
        if (estado.match(antes.trimmed()).hasMatch()) antes.clear();
        if (!antes.trimmed().isEmpty()) {
            // Own words before the phrase start a new run. The open one is closed first so that
            // its sentence comes before them, and causa is set again because closing clears it.
            fechaBiblioteca();
            causa = desta;
            saida << antes;
        }
        naBiblioteca = true;
    }
    // A run that reaches the end has no own line after it to close it; without this call its cause
    // would be lost. A text made only of phrases without a cause comes out empty.
    fechaBiblioteca();
    return saida.join(u'\n');
}

QString semRepetir(const QString& mensagem)
{
    // The brackets go first, so that colons or words in the engine's text cannot move the cut.
    QString t = semTextoMotor(mensagem).trimmed();
    // "<cause>: <way on>, e repita." or "<what failed>; <way on> e repita.": the part before it.
    for (qsizetype i; (i = t.indexOf(QStringLiteral("repita"), 0, Qt::CaseInsensitive)) >= 0;) {
        // In "Disco cheio: o ficheiro X não foi gravado; liberte espaço no disco e repita." the
        // semicolon is the later mark, which leaves "Disco cheio: o ficheiro X não foi gravado".
        // From comCausa's form only the colon is there, and the title alone remains.
        const qsizetype corte = std::max(t.lastIndexOf(u':', i), t.lastIndexOf(u';', i));
        // Each pass drops the "repita" it found and all that follows, so the text shrinks and the
        // loop ends. With no mark before the word, nothing is left and the result is empty.
        t = corte > 0 ? t.left(corte).trimmed() : QString();
    }
    return t;
}

QString mensagemSistema(int errnum, const QString& oQueFalhou)
{
    // strerror may reuse its buffer at the next call, so its text is turned into a QString at
    // once. The number comes as an argument because later calls can overwrite errno.
    return mensagemFalha(causaSistema(errnum), oQueFalhou, QString::fromLocal8Bit(std::strerror(errnum)));
}

QString mensagemCurl(int codigo, const QString& oQueFalhou, const QString& textoCurl)
{
    return mensagemFalha(causaCurl(codigo), oQueFalhou, textoCurl);
}

} // namespace platform
