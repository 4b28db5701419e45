#include "db/SQLUtilizador.h"
#include "db/RotinasServidor.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>
#include <vector>

namespace db {

namespace {

const QString kPrefixo = QStringLiteral("Comando recusado: ");

// The work tables: the macros' Z_TEMP_..., the commands' own Z_... (no company table is named so).
bool trabalho(const QString& nome) { return nome.startsWith(QStringLiteral("Z_"), Qt::CaseInsensitive); }

QString txt(const char* s) { return s ? QString::fromUtf8(s) : QString(); }


// What PostgreSQL's sale group, a script's role, may not write, as SQLite's authoriser sees a
// statement (the table and, for an update, each column set; never the rows): the operators
// (their margins alone), the series and who may annul a type, the movements a signed document
// counts, the audit log with its reasons, the register, the company's identity (its name and
// NIF as its series were registered with), the settings' row number and cost prices' lock date,
// the tickets still owed, the till sessions, the VAT rates and the program's own tables. Whatever
// name reaches them (quoted, bracketed, any case, main. or temp., a view's or a trigger's
// statement) the authoriser is told the table itself.
struct Guardada {
    const char* tabela;
    bool acrescenta; // a row may be added
    bool apaga;      // a row may be deleted
    QStringList colunas; // refused to an update (empty: every column)
    QStringList livres = {}; // with colunas empty: the columns an update may still set
};

const std::vector<Guardada>& guardadas()
{
    const auto L = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* c : l) out << QString::fromLatin1(c);
        return out;
    };
    static const std::vector<Guardada> g{
        {"Users", false, false, {}, L({"MarginLeft", "MarginRight", "MarginTop", "MarginBottom"})},
        // As on PostgreSQL, where no login but the owner writes a type's row (its lock would hold
        // every till's numbering).
        {"TipoDocumento", false, false, {}},
        {"UserDoc", false, false, L({"IdTipoDoc", "CodUser", "RWDoc"})},
        {"Movimento", false, false, L({"IdProduto", "QtInMov", "QtOutMov", "IdDocQtMov", "IdLinDocQtMov", "IdArmazemMov", "IdDocValMov"})},
        {"MovimentoContab", false, false, L({"DebMovConta", "CreMovConta", "IdMovConta", "IdDocTes", "IdMovCC"})},
        // An entry's signature, number and series are the program's (a sale's entry signed would
        // count as signed), its printed mark the print's (a receipt's owed original dropped), and
        // its till session and id the till's (taken out of the one, no till's guard would hold its
        // mark; given another id, its owed note would find nothing to print).
        {"CCorrente", true, false,
         L({"IdDocumento", "IdEntidade", "ValorDebCC", "ValorCreCC", "ValorDebCCMd", "ValorCreCCMd", "SAFT_Assinatura", "SAFT_TxtNo", "NumDocCC", "IdTipoDocCC",
            "PrintDoc", "IdSessao", "IdCC", "SituacaoCC"})},
        // A document is deleted by no script, nor renumbered or moved to another type (a numbered
        // one's number would go unshown, as the server refuses it on PostgreSQL), nor its signature
        // written, nor its printed mark (the print's own word: marked, its owed ticket would be
        // dropped unprinted), nor moved out of its till's session or into another's, nor given
        // another id.
        {"Documento", true, false, L({"SAFT_Assinatura", "SAFT_TxtNo", "PrintDoc", "NumDocumento", "IdTipoDoc", "IdSessao", "IdDocumento", "Facturado"})},
        {"DocumentoSAFT", true, true, L({"Facturado"})},
        // A till's account is found by its code at the till's start and named by its id in its
        // sessions: renamed, re-keyed or deleted, that till would open on another's or on none.
        {"Contabanco", true, false, L({"IdContaB", "CodContaB"})},
        {"InfoBase", false, false, {}},
        {"EstruturaBD", false, false, {}},
        {"MarcaBaseDados", false, false, {}},
        {"HistoricoRestauros", false, false, {}},
        {"SerieRetida", false, false, {}},
        {"RetencaoVedada", false, false, {}},
        {"SerieNumerada", false, false, {}},
        {"RetentorTerminado", false, false, {}},
        {"PostoLogin", false, false, {}},
        {"RegistoNumeros", false, false, {}},
        {"Config", false, false, L({"Id", "NomeEmpresa", "NumCtrEmpresa", "Empresa", "NIF"})},
        // A note goes once its ticket printed, through the program's own statement.
        {"TalaoPorImprimir", false, false, {}},
        {"Sessao", false, false, {}},
        {"TipoIva", false, false, L({"IdTipoIva", "CodTipoIva", "PercTipoIva"})},
        // Every till reads its settings by the row's number; a cost prices' lock date to come
        // would refuse every sale.
        {"ConfigBase", false, false, L({"IdConf", "ControloData"})},
    };
    return g;
}

const Guardada* guardada(const QString& tabela)
{
    for (const Guardada& g : guardadas())
        if (tabela.compare(QLatin1String(g.tabela), Qt::CaseInsensitive) == 0) return &g;
    return nullptr;
}

// The refusal of one write to a guarded table, empty when allowed.
QString recusaEscritaGuardada(int accao, const QString& tabela, const QString& coluna)
{
    const Guardada* g = guardada(tabela);
    if (!g) return {};
    const QString nome = QLatin1String(g->tabela);
    if (accao == SQLITE_INSERT) return g->acrescenta ? QString() : mensagemComandoRecusado(QStringLiteral("Acrescentar a %1").arg(nome), false);
    if (accao == SQLITE_DELETE) return g->apaga ? QString() : mensagemComandoRecusado(QStringLiteral("Apagar de %1").arg(nome), false);
    const bool recusa = g->colunas.isEmpty() ? !g->livres.contains(coluna, Qt::CaseInsensitive) : g->colunas.contains(coluna, Qt::CaseInsensitive);
    return recusa ? mensagemComandoRecusado(QStringLiteral("Mudar %1.%2").arg(nome, coluna), false) : QString();
}

// ------------------------------------------------------------------------- PostgreSQL text

struct Token {
    enum Tipo { Palavra, Citado, Literal, Simbolo } tipo;
    QString texto; // a word upper-cased; a quoted name as written inside its quotes
    int inicio;
    int fim;
};

bool comecaNome(QChar c) { return c.isLetter() || c == u'_'; }
bool continuaNome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The statements of the text as tokens, split at ";"; false with *erro when the text cannot be
// read with certainty (an unterminated quote or comment, dollar quoting).
bool divide(const QString& s, std::vector<std::vector<Token>>& out, QString* erro, bool barras = false)
{
    out.assign(1, {});
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int nivel = 0;
            do {
                if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') ++nivel, i += 2;
                else if (i + 1 < n && s[i] == u'*' && s[i + 1] == u'/') --nivel, i += 2;
                else ++i;
            } while (nivel > 0 && i < n);
            if (nivel > 0) return *erro = QStringLiteral("comentário por fechar"), false;
        } else if (c == u'\'') {
            // E'...' takes backslash escapes.
            std::vector<Token>& cur = out.back();
            const bool prefixo = !cur.empty() && cur.back().tipo == Token::Palavra && cur.back().fim == i && cur.back().texto == u"E";
            // barras: read as a session without standard_conforming_strings would.
            const bool escapes = prefixo || barras;
            const int a = i++;
            for (;; ++i) {
                if (i >= n) return *erro = QStringLiteral("texto por fechar"), false;
                if (escapes && s[i] == u'\\') {
                    ++i;
                    continue;
                }
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            ++i;
            if (prefixo) cur.pop_back();
            cur.push_back({Token::Literal, s.mid(a, i - a), a, i});
        } else if (c == u'"') {
            const int a = i++;
            QString nome;
            for (;; ++i) {
                if (i >= n) return *erro = QStringLiteral("nome entre aspas por fechar"), false;
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        nome += u'"';
                        ++i;
                        continue;
                    }
                    break;
                }
                nome += s[i];
            }
            ++i;
            out.back().push_back({Token::Citado, nome, a, i});
        } else if (c == u'$') {
            if (i + 1 < n && s[i + 1].isDigit()) {
                const int a = i++;
                while (i < n && s[i].isDigit()) ++i;
                out.back().push_back({Token::Literal, s.mid(a, i - a), a, i});
            } else {
                return *erro = QStringLiteral("texto entre $"), false;
            }
        } else if (comecaNome(c)) {
            const int a = i;
            while (i < n && continuaNome(s[i])) ++i;
            out.back().push_back({Token::Palavra, s.mid(a, i - a).toUpper(), a, i});
        } else if (c.isDigit()) {
            const int a = i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.')) ++i;
            out.back().push_back({Token::Literal, s.mid(a, i - a), a, i});
        } else if (c == u';') {
            out.emplace_back();
            ++i;
        } else {
            out.back().push_back({Token::Simbolo, QString(c), i, i + 1});
            ++i;
        }
    }
    return true;
}

// One statement, read as far as its kind and the objects it names.
class Leitura {
public:
    Leitura(const QString& s, const std::vector<Token>& t) : s_(s), t_(t) {}

    QString recusa(std::vector<int>& novas)
    {
        if (t_.empty()) return {};
        for (size_t i = 0; i < t_.size(); ++i) {
            if (t_[i].tipo != Token::Palavra && t_[i].tipo != Token::Citado) continue;
            const QString nome = t_[i].texto.toUpper();
            // The session's settings, locks that outlive the statement, the sequences' counters,
            // large objects, the server's files and other sessions: never a listing's or a rule's.
            if (nome == u"PG_SETTINGS") return mensagemComandoRecusado(QStringLiteral("pg_settings"), false);
            if (simbolo(int(i) + 1, u'(') && funcaoRecusada(nome)) return mensagemComandoRecusado(s_.mid(t_[i].inicio, t_[i].fim - t_[i].inicio), false);
        }
        int k = 0;
        while (simbolo(k, u'(')) ++k;
        const QString w = t_.size() > size_t(k) && t_[size_t(k)].tipo == Token::Palavra ? t_[size_t(k)].texto : QString();
        static const QStringList linhas{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("VALUES"), QStringLiteral("TABLE"),
                                        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("MERGE")};
        if (linhas.contains(w)) return seleccionaPara(novas);
        if (w == u"CREATE") return cria(k + 1, novas);
        if (w == u"DROP") return apaga(k + 1);
        if (w == u"ALTER") return altera(k + 1);
        if (w == u"TRUNCATE") {
            int j = k + 1;
            if (palavra(j, "TABLE")) ++j;
            return nomes(j) ? QString() : recusada(true);
        }
        return recusada(false);
    }

private:
    static bool funcaoRecusada(const QString& n)
    {
        static const QStringList exactas{QStringLiteral("SET_CONFIG"), QStringLiteral("SETVAL"), QStringLiteral("LOWRITE"), QStringLiteral("LOREAD"),
                                         QStringLiteral("PG_READ_FILE"), QStringLiteral("PG_READ_BINARY_FILE"), QStringLiteral("PG_LS_DIR"),
                                         QStringLiteral("PG_STAT_FILE"), QStringLiteral("PG_TERMINATE_BACKEND"), QStringLiteral("PG_CANCEL_BACKEND"),
                                         QStringLiteral("PG_RELOAD_CONF"), QStringLiteral("QUERY_TO_XML"), QStringLiteral("DATABASE_TO_XML")};
        // KV_: the program's own functions, lent to the sale points' role for the program's
        // use (a tool's login for a run, an operator's attempt), never a listing's or a rule's.
        return exactas.contains(n) || n.startsWith(u"PG_ADVISORY") || n.startsWith(u"PG_TRY_ADVISORY") || n.startsWith(u"LO_")
            || n.startsWith(u"DBLINK") || n.startsWith(u"KV_") || n.startsWith(u"QUERY_TO_XML") || n.startsWith(u"DATABASE_TO_XML");
    }
    bool palavra(int i, const char* p) const { return i >= 0 && size_t(i) < t_.size() && t_[size_t(i)].tipo == Token::Palavra && t_[size_t(i)].texto == QLatin1String(p); }
    bool simbolo(int i, QChar c) const { return i >= 0 && size_t(i) < t_.size() && t_[size_t(i)].tipo == Token::Simbolo && t_[size_t(i)].texto == c; }
    bool ehNome(int i) const { return size_t(i) < t_.size() && (t_[size_t(i)].tipo == Token::Palavra || t_[size_t(i)].tipo == Token::Citado); }

    // A name (schema-qualified or not) at i, i moved past it: true when it is a work table, in
    // the work schema, the session's temporary one or unqualified (*solto).
    bool nomeTrabalho(int& i, bool* solto = nullptr) const
    {
        if (!ehNome(i)) return false;
        QString esquema, nome = t_[size_t(i)].texto;
        ++i;
        while (simbolo(i, u'.') && ehNome(i + 1)) {
            esquema = nome;
            nome = t_[size_t(i) + 1].texto;
            i += 2;
        }
        if (solto) *solto = esquema.isEmpty();
        return (esquema.isEmpty() || esquema.compare(u"pg_temp", Qt::CaseInsensitive) == 0 || esquema.compare(kEsquemaTrabalho, Qt::CaseInsensitive) == 0)
            && trabalho(nome);
    }
    // Names separated by "," (ONLY and * allowed), each a work table.
    bool nomes(int i) const
    {
        for (;;) {
            if (palavra(i, "ONLY")) ++i;
            if (!nomeTrabalho(i)) return false;
            if (simbolo(i, u'*')) ++i;
            if (!simbolo(i, u',')) return true;
            ++i;
        }
    }
    void seSeHouver(int& i) const
    {
        if (palavra(i, "IF") && palavra(i + 1, "NOT") && palavra(i + 2, "EXISTS")) i += 3;
        else if (palavra(i, "IF") && palavra(i + 1, "EXISTS")) i += 2;
    }
    // The statement's first words, as written.
    QString oque() const
    {
        QStringList l;
        for (size_t i = 0; i < t_.size() && l.size() < 3; ++i) {
            if (t_[i].tipo == Token::Simbolo || t_[i].tipo == Token::Literal) break;
            static const QStringList ligacoes{QStringLiteral("IF"), QStringLiteral("NOT"), QStringLiteral("EXISTS"), QStringLiteral("ONLY")};
            if (t_[i].tipo == Token::Palavra && i > 0 && ligacoes.contains(t_[i].texto)) continue;
            l << s_.mid(t_[i].inicio, t_[i].fim - t_[i].inicio);
        }
        return l.isEmpty() ? s_.mid(t_[0].inicio, t_[0].fim - t_[0].inicio) : l.join(u' ');
    }
    QString recusada(bool estrutura) const { return mensagemComandoRecusado(oque(), estrutura); }

    // Where a bracketed part opened at i ends (past its ")").
    int fecha(int i) const
    {
        int nivel = 0;
        for (; size_t(i) < t_.size(); ++i) {
            if (simbolo(i, u'(')) ++nivel;
            else if (simbolo(i, u')') && --nivel == 0) return i + 1;
        }
        return i;
    }
    // The statement's verb: its first word, or the one after its WITH list.
    int verbo() const
    {
        int i = 0;
        while (simbolo(i, u'(')) ++i;
        if (!palavra(i, "WITH")) return i;
        ++i;
        if (palavra(i, "RECURSIVE")) ++i;
        while (ehNome(i)) {
            ++i;
            if (simbolo(i, u'(')) i = fecha(i);
            if (!palavra(i, "AS")) return -1;
            ++i;
            if (palavra(i, "NOT")) ++i;
            if (palavra(i, "MATERIALIZED")) ++i;
            if (!simbolo(i, u'(')) return -1;
            i = fecha(i);
            if (!simbolo(i, u',')) return i;
            ++i;
        }
        return -1;
    }

    // SELECT ... INTO makes a table (a top-level INTO not after INSERT or MERGE).
    QString seleccionaPara(std::vector<int>& novas) const
    {
        int nivel = 0;
        bool insere = false;
        for (int i = 0; size_t(i) < t_.size(); ++i) {
            if (simbolo(i, u'(')) ++nivel;
            else if (simbolo(i, u')')) --nivel;
            if (nivel != 0) continue;
            // The statement's own verb (first, or after its WITH list), never a column alias.
            if ((palavra(i, "INSERT") || palavra(i, "MERGE")) && i == verbo()) insere = true;
            if (!palavra(i, "INTO") || insere) continue;
            int j = i + 1;
            bool temp = false;
            if (palavra(j, "TEMP") || palavra(j, "TEMPORARY")) temp = true, ++j;
            if (palavra(j, "UNLOGGED")) ++j;
            if (palavra(j, "TABLE")) ++j;
            const int nome = j;
            bool solto = false;
            if (!nomeTrabalho(j, &solto)) return mensagemComandoRecusado(QStringLiteral("SELECT INTO ") + (ehNome(nome) ? t_[size_t(nome)].texto : QString()), true);
            if (solto && !temp) novas.push_back(t_[size_t(nome)].inicio);
            return {};
        }
        return {};
    }

    QString cria(int i, std::vector<int>& novas) const
    {
        if (palavra(i, "OR") && palavra(i + 1, "REPLACE")) i += 2;
        if (palavra(i, "GLOBAL") || palavra(i, "LOCAL")) ++i;
        bool temp = false;
        if (palavra(i, "TEMP") || palavra(i, "TEMPORARY")) temp = true, ++i;
        if (palavra(i, "UNLOGGED")) ++i;
        if (palavra(i, "RECURSIVE")) ++i;
        if (palavra(i, "TABLE") || palavra(i, "VIEW")) {
            ++i;
            seSeHouver(i);
            // A temporary one too: named as a company table it would stand in for it.
            const int nome = i;
            bool solto = false;
            if (!nomeTrabalho(i, &solto)) return recusada(true);
            if (solto && !temp) novas.push_back(t_[size_t(nome)].inicio);
            return {};
        }
        if (palavra(i, "UNIQUE")) ++i;
        if (palavra(i, "INDEX")) {
            while (size_t(i) < t_.size() && !palavra(i, "ON")) ++i;
            ++i;
            if (palavra(i, "ONLY")) ++i;
            return nomeTrabalho(i) ? QString() : recusada(true);
        }
        return recusada(true);
    }

    QString apaga(int i) const
    {
        if (!palavra(i, "TABLE") && !palavra(i, "VIEW") && !palavra(i, "INDEX")) return recusada(true);
        ++i;
        seSeHouver(i);
        return nomes(i) ? QString() : recusada(true);
    }

    QString altera(int i) const
    {
        if (!palavra(i, "TABLE")) return recusada(true);
        ++i;
        seSeHouver(i);
        if (palavra(i, "ONLY")) ++i;
        if (!nomeTrabalho(i)) return recusada(true);
        // Renamed, a work table stays one, and in its schema.
        for (; size_t(i) < t_.size(); ++i) {
            if (palavra(i, "RENAME") && palavra(i + 1, "TO")) {
                int j = i + 2;
                if (!nomeTrabalho(j)) return recusada(true);
            }
            if (palavra(i, "SET") && palavra(i + 1, "SCHEMA")) return recusada(true);
        }
        return {};
    }

    const QString& s_;
    const std::vector<Token>& t_;
};

} // namespace

QString mensagemComandoRecusado(const QString& oque, bool estrutura)
{
    return kPrefixo + (estrutura ? QStringLiteral("%1 (listagens e regras só criam, alteram e apagam tabelas de trabalho Z_).")
                                 : QStringLiteral("%1 não é permitido em listagens nem regras."))
                          .arg(oque);
}

QString mensagemSemDireito(const QString& motor)
{
    return kPrefixo + QStringLiteral("o posto de venda não tem direito ao que o comando lê ou escreve. [%1]").arg(motor);
}

bool recusaSQLUtilizador(const QString& erro) { return erro.contains(kPrefixo); }

QString recusaColunaUtilizador(const QString& tabela, const QString& coluna) { return recusaEscritaGuardada(SQLITE_UPDATE, tabela, coluna); }

QString mensagemTrabalhoInterrompido(bool cancelado, int segundos)
{
    if (cancelado) return QStringLiteral("Comando interrompido: cancelado pelo operador.");
    return segundos > 0 ? QStringLiteral("Comando interrompido: passou o limite de %1 s de uma listagem ou regra.").arg(segundos)
                        : QStringLiteral("Comando interrompido: passou o limite de trabalho de uma listagem ou regra.");
}

QString mensagemTrabalhoSemMemoria()
{
    return QStringLiteral("Comando interrompido: passou o limite de memória de uma listagem ou regra.");
}

QStringList tabelasGuardadasSemApagar()
{
    QStringList l;
    for (const Guardada& g : guardadas())
        if (!g.apaga) l << QString::fromLatin1(g.tabela);
    return l;
}

QString recusaAccaoSqlite(int accao, const char* a, const char* b, const char* base)
{
    const QString x = txt(a), y = txt(b);
    const auto estrutura = [](const QString& oque) { return mensagemComandoRecusado(oque, true); };
    switch (accao) {
    case SQLITE_READ:
        // The operators' password hashes, as the sale points' role on PostgreSQL: never read by
        // a user's SQL (a ticket's field or a listing would print them).
        if (x.compare(u"Users", Qt::CaseInsensitive) == 0
            && (y.compare(u"PasswordUsr", Qt::CaseInsensitive) == 0 || y.compare(u"Pwd2Usr", Qt::CaseInsensitive) == 0))
            return mensagemComandoRecusado(QStringLiteral("Ler %1.%2").arg(x, y), false);
        return {};
    case SQLITE_FUNCTION: {
        // Functions that hand out or take the library's own pointers (a tokenizer's address
        // printed or replaced), or load code.
        static const QStringList ponteiros{QStringLiteral("fts3_tokenizer"), QStringLiteral("fts5"), QStringLiteral("load_extension")};
        return ponteiros.contains(y, Qt::CaseInsensitive) ? mensagemComandoRecusado(y, false) : QString();
    }
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: return recusaEscritaGuardada(accao, x, y);
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
    // Rebuilt by the connection's own collations (a work table's new index asks it too).
    case SQLITE_REINDEX:
        return {};
    // Temporary objects live and die with the connection; named as a company table one would
    // stand in for it there.
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_VIEW: return trabalho(x) ? QString() : estrutura(QStringLiteral("TEMP ") + x);
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_TEMP_INDEX: return trabalho(y) ? QString() : estrutura(QStringLiteral("TEMP INDEX ") + x);
    case SQLITE_CREATE_TABLE: return trabalho(x) ? QString() : estrutura(QStringLiteral("CREATE TABLE ") + x);
    case SQLITE_DROP_TABLE: return trabalho(x) ? QString() : estrutura(QStringLiteral("DROP TABLE ") + x);
    case SQLITE_CREATE_VIEW: return trabalho(x) ? QString() : estrutura(QStringLiteral("CREATE VIEW ") + x);
    case SQLITE_DROP_VIEW: return trabalho(x) ? QString() : estrutura(QStringLiteral("DROP VIEW ") + x);
    case SQLITE_CREATE_INDEX: return trabalho(y) ? QString() : estrutura(QStringLiteral("CREATE INDEX %1 ON %2").arg(x, y));
    case SQLITE_DROP_INDEX: return trabalho(y) ? QString() : estrutura(QStringLiteral("DROP INDEX ") + x);
    // A temporary trigger too: it would fire on the program's own writes through this connection.
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER: return trabalho(y) ? QString() : estrutura(QStringLiteral("CREATE TRIGGER %1 ON %2").arg(x, y));
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_TEMP_TRIGGER: return trabalho(y) ? QString() : estrutura(QStringLiteral("DROP TRIGGER ") + x);
    case SQLITE_ALTER_TABLE: return trabalho(y) || x.compare(u"temp", Qt::CaseInsensitive) == 0 ? QString() : estrutura(QStringLiteral("ALTER TABLE ") + y);
    case SQLITE_CREATE_VTABLE: return estrutura(QStringLiteral("CREATE VIRTUAL TABLE ") + x);
    case SQLITE_DROP_VTABLE: return estrutura(QStringLiteral("DROP TABLE ") + x);
    case SQLITE_PRAGMA: {
        // Reading a table's description only.
        static const QStringList leitura{QStringLiteral("table_info"), QStringLiteral("table_xinfo"), QStringLiteral("index_list"),
                                         QStringLiteral("index_info"), QStringLiteral("index_xinfo"), QStringLiteral("foreign_key_list")};
        return leitura.contains(x, Qt::CaseInsensitive) ? QString() : mensagemComandoRecusado(QStringLiteral("PRAGMA ") + x, false);
    }
    case SQLITE_ATTACH: return mensagemComandoRecusado(QStringLiteral("ATTACH"), false);
    case SQLITE_DETACH: return mensagemComandoRecusado(QStringLiteral("DETACH ") + x, false);
    case SQLITE_TRANSACTION: return mensagemComandoRecusado(x, false);
    case SQLITE_SAVEPOINT: return mensagemComandoRecusado(QStringLiteral("SAVEPOINT"), false);
    case SQLITE_ANALYZE: return mensagemComandoRecusado(QStringLiteral("ANALYZE"), false);
    default: break;
    }
    Q_UNUSED(base);
    return mensagemComandoRecusado(QStringLiteral("a operação %1").arg(accao), false);
}

QStringList sqlGuardaUtilizadorPg(QHash<QString, QString> valores)
{
    valores.insert(QStringLiteral("recusado"), kPrefixo);
    QStringList sql = instrucoesServidor(QStringLiteral("guarda_utilizador"), valores);
    for (const Guardada& g : guardadas()) {
        const bool so = !g.colunas.isEmpty();
        QHash<QString, QString> t = valores;
        t.insert({{QStringLiteral("tabela"), QString::fromLatin1(g.tabela).toLower()},
                  {QStringLiteral("acrescenta"), g.acrescenta ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("apaga"), g.apaga ? QStringLiteral("1") : QStringLiteral("0")},
                  {QStringLiteral("modo"), so ? QStringLiteral("so") : QStringLiteral("menos")},
                  {QStringLiteral("colunas"), (so ? g.colunas : g.livres).join(u',').toLower()},
                  {QStringLiteral("nome"), QString::fromLatin1(g.tabela)}});
        sql << instrucoesServidor(QStringLiteral("guarda_utilizador_tabela"), t);
    }
    return sql;
}

QString recusaTextoSqlite(const QString& sql)
{
    // Each statement of the text (the engine skips empty ones before a VACUUM): a copy of the
    // file, or a work table renamed out of its kind.
    std::vector<std::vector<Token>> frases;
    QString erro;
    if (divide(sql, frases, &erro))
        for (const std::vector<Token>& f : frases) {
            if (f.empty() || f[0].tipo != Token::Palavra) continue;
            if (f[0].texto == u"VACUUM") return mensagemComandoRecusado(QStringLiteral("VACUUM"), false);
            if (f[0].texto != u"ALTER") continue;
            for (size_t i = 0; i + 2 < f.size(); ++i)
                if (f[i].tipo == Token::Palavra && f[i].texto == u"RENAME" && f[i + 1].tipo == Token::Palavra && f[i + 1].texto == u"TO"
                    && (f[i + 2].tipo == Token::Palavra || f[i + 2].tipo == Token::Citado) && !trabalho(f[i + 2].texto))
                    return mensagemComandoRecusado(QStringLiteral("RENAME TO ") + sql.mid(f[i + 2].inicio, f[i + 2].fim - f[i + 2].inicio), true);
        }
    // VACUUM (INTO another file too) asks the authoriser nothing.
    static const QRegularExpression vacuum(QStringLiteral("^\\s*(?:(?:--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)\\s*)*VACUUM\\b"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return vacuum.match(sql).hasMatch() ? mensagemComandoRecusado(QStringLiteral("VACUUM"), false) : QString();
}

QString recusaSoLeitura(const QString& sql)
{
    std::vector<std::vector<Token>> frases;
    QString erro;
    if (!divide(sql, frases, &erro)) return mensagemComandoRecusado(erro, false);
    const std::vector<Token>* unica = nullptr;
    for (const std::vector<Token>& f : frases) {
        if (f.empty()) continue;
        if (unica) return mensagemComandoRecusado(QStringLiteral("mais de um comando"), false);
        unica = &f;
    }
    if (!unica) return {};
    const auto recusa = [](const QString& oque) { return kPrefixo + QStringLiteral("%1 numa consulta que só lê.").arg(oque); };
    for (const Token& t : *unica)
        if (t.tipo == Token::Palavra
            && (t.texto == u"INSERT" || t.texto == u"UPDATE" || t.texto == u"DELETE" || t.texto == u"MERGE" || t.texto == u"INTO"
                || t.texto == u"VACUUM" || t.texto == u"PRAGMA" || t.texto == u"ATTACH"))
            return recusa(sql.mid(t.inicio, t.fim - t.inicio));
    std::vector<int> novas;
    Leitura l(sql, *unica);
    if (const QString r = l.recusa(novas); !r.isEmpty()) return r;
    return {};
}

QString recusaComandoPg(const QString& sql, QString* reescrito, bool* cria, QStringList* feitas)
{
    std::vector<std::vector<Token>> frases, barras;
    QString erro;
    if (!divide(sql, frases, &erro)) return mensagemComandoRecusado(erro, false);
    // A text that a session with other string rules would read as other statements.
    QString erroBarras;
    const auto formas = [](const std::vector<std::vector<Token>>& f) {
        std::vector<size_t> n;
        for (const auto& x : f) n.push_back(x.size());
        return n;
    };
    if (!divide(sql, barras, &erroBarras, true) || formas(barras) != formas(frases))
        return mensagemComandoRecusado(QStringLiteral("texto com barras invertidas"), false);
    std::vector<int> novas;
    for (const std::vector<Token>& f : frases)
        if (const QString r = Leitura(sql, f).recusa(novas); !r.isEmpty()) return r;
    if (cria) *cria = !novas.empty();
    if (reescrito) {
        // Every work table named without a schema: not a qualifier ("z_a.col"), a name after a
        // dot, an alias, nor a name that takes no schema (an index's, a constraint's, a new name).
        // With feitas: only those the text makes and those made before (kept in feitas), so a
        // Z_ table of the company's schema is still found there.
        for (int i : novas)
            if (feitas) {
                const QString n = sql.mid(i, sql.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9_$]")), i) - i).toUpper();
                if (!feitas->contains(n)) feitas->append(n);
            }
        std::vector<int> nomes;
        for (const std::vector<Token>& f : frases)
            for (size_t k = 0; k < f.size(); ++k) {
                const Token& t = f[k];
                const auto ponto = [&](size_t j) { return j < f.size() && f[j].tipo == Token::Simbolo && f[j].texto == u"."; };
                const auto antes = [&](size_t atras, const char* w) { return k >= atras && f[k - atras].tipo == Token::Palavra && f[k - atras].texto == QLatin1String(w); };
                if (t.tipo != Token::Palavra || !trabalho(t.texto) || ponto(k + 1) || (k > 0 && ponto(k - 1)) || antes(1, "AS")
                    || antes(1, "INDEX") || antes(1, "CONCURRENTLY") || (antes(1, "EXISTS") && antes(4, "INDEX")) || antes(1, "CONSTRAINT")
                    || antes(1, "TO") || (feitas && !feitas->contains(t.texto)))
                    continue;
                nomes.push_back(t.inicio);
            }
        *reescrito = sql;
        // From the end, so the earlier positions hold.
        for (auto i = nomes.rbegin(); i != nomes.rend(); ++i) reescrito->insert(*i, kEsquemaTrabalho + u'.');
    }
    return {};
}

} // namespace db
