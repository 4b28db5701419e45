#include "listings/runtime/FicheiroDefinicao.h"

#include "db/TipoFalha.h"

#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"
#include "db/Recordset.h"
#include "db/cls2004MotorSQL.h"
#include "listings/cls2004ListaFazSQL.h"
#include "listings/model/GrelhaListagem.h"
#include "listings/model/ParametrosListagem.h"
#include "listings/model/cls2004ListaProp.h"
#include "platform/Val.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <memory>

namespace listagens {

namespace {

const QString kMarcaScript = QStringLiteral("--- SCRIPT ---");
const QString kMarcaLayout = QStringLiteral("--- LAYOUT ---");
// The file's last line: a file cut short lacks it.
const QString kMarcaFim = QStringLiteral("--- FIM ---");

struct CampoFicheiro {
    const char* chave;
    QString DefinicaoFicheiro::*texto;
    int largura; // the column's width in Listagens
};
const CampoFicheiro kTextosFicheiro[] = {{"Descricao", &DefinicaoFicheiro::Descricao, 50}, {"Referencia", &DefinicaoFicheiro::Referencia, 25},
                         {"Impressora", &DefinicaoFicheiro::Impressora, 100}, {"NomeMenu", &DefinicaoFicheiro::NomeMenu, 50},
                         {"Versao", &DefinicaoFicheiro::Versao, 10}};

// A listing's layout read with its header; a script under a password stays its author's.
platform::Resultado leLayoutFicheiro(const QString& layout, qint32 numero, GrelhaListagem& g, cls2004ListaProp& p)
{
    if (platform::Resultado lida = CarregaDefinicaoListagem(layout, numero, g, p); !lida) return lida;
    if (!p.Senha.trimmed().isEmpty())
        return platform::Resultado::recusada(
            QStringLiteral("A listagem %1 está protegida por senha: a definição não pode ser exportada nem substituída.").arg(numero));
    return {};
}

// Every element of a layout is whole: element En with its style Fn and each style with its
// element, and a report has its eleven sections (E1 to E11). A file cut short and closed again
// by hand has lost some of them.
platform::Resultado elementosInteiros(const GrelhaListagem& g, qint16 tipo)
{
    static const QRegularExpression numerado(QStringLiteral("^([EF])(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto falta = [](const QString& oque) {
        return platform::Resultado::recusada(
            QStringLiteral("A definição da listagem está incompleta: %1 (o ficheiro foi cortado ou alterado). Nada foi substituído.").arg(oque));
    };
    for (int i = 0; i < g.NumeroColunas(); ++i) {
        const auto m = numerado.match(g.ColunaIndice(i).Key);
        if (m.hasMatch() && !g.Estilo(QStringLiteral("F") + m.captured(2)))
            return falta(QStringLiteral("o elemento %1 não tem o seu estilo F%2").arg(g.ColunaIndice(i).Key, m.captured(2)));
    }
    for (int i = 0; i < g.NumeroEstilos(); ++i) {
        const auto m = numerado.match(g.EstiloIndice(i).Key);
        if (m.hasMatch() && !g.Coluna(QStringLiteral("E") + m.captured(2)))
            return falta(QStringLiteral("o estilo %1 não tem o seu elemento E%2").arg(g.EstiloIndice(i).Key, m.captured(2)));
    }
    if (tipo == 1)
        for (int n = 1; n <= 11; ++n)
            if (!g.Coluna(QStringLiteral("E%1").arg(n))) return falta(QStringLiteral("falta a secção %1 do relatório (E%1)").arg(n));
    return {};
}

bool inteiroFicheiro(const QString& texto, int minimo, int maximo, int& valor)
{
    bool ok = false;
    valor = texto.trimmed().toInt(&ok);
    return ok && valor >= minimo && valor <= maximo;
}

} // namespace

namespace {
platform::ResultadoDe<QString> exportaDefinicao(db::Connection& cn, const db::Recordset& rs, qint32 numero);
} // namespace

platform::ResultadoDe<QString> ExportaDefinicao(db::Connection& cn, qint32 numero)
{
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT * FROM Listagens WHERE NumListagem = ?"), {numero});
    if (!rs.ok()) return db::falhaSob(cn.ultimaFalha(), QStringLiteral("Falha ao ler a listagem %1").arg(numero));
    if (rs.Eof()) return platform::Resultado::recusada(QStringLiteral("Mapa/Listagem Nº %1 não existe no sistema.").arg(numero));
    return exportaDefinicao(cn, rs, numero);
}

namespace {

platform::ResultadoDe<QString> exportaDefinicao(db::Connection& cn, const db::Recordset& rs, qint32 numero)
{
    DefinicaoFicheiro d;
    d.Numero = numero;
    d.Tipo = qint16(std::lround(platform::Val(rs.Text(QStringLiteral("TemListagem")))));
    d.Todos = qint16(std::lround(platform::Val(rs.Text(QStringLiteral("TodosListagem")))));
    d.Menu = qint16(std::lround(platform::Val(rs.Text(QStringLiteral("MenuListagem")))));
    d.Descricao = rs.Text(QStringLiteral("DescListagem")).trimmed();
    d.Referencia = rs.Text(QStringLiteral("RefListagem")).trimmed();
    d.Impressora = rs.Text(QStringLiteral("ImpressoraListagem")).trimmed();
    d.NomeMenu = rs.Text(QStringLiteral("NomeMenuListagem")).trimmed();
    d.Versao = rs.Text(QStringLiteral("VersaoListagem")).trimmed();
    d.Layout = rs.Text(QStringLiteral("ConfListagem")).trimmed();
    if (!d.Layout.isEmpty()) {
        GrelhaListagem g;
        cls2004ListaProp p;
        if (platform::Resultado lida = leLayoutFicheiro(d.Layout, numero, g, p); !lida) return lida;
        d.Script = p.cmdSQL;
    }
    QStringList l{QString::fromLatin1(kCabecalhoFicheiro), QStringLiteral("Numero=%1").arg(d.Numero), QStringLiteral("Tipo=%1").arg(d.Tipo),
                  QStringLiteral("Todos=%1").arg(d.Todos), QStringLiteral("Menu=%1").arg(d.Menu)};
    for (const CampoFicheiro& c : kTextosFicheiro) l << QString::fromLatin1(c.chave) + u'=' + d.*c.texto;
    l << kMarcaScript << d.Script << kMarcaLayout << d.Layout << kMarcaFim;
    return l.join(u'\n') + u'\n';
}

} // namespace

platform::Resultado LeDefinicao(const QString& texto, DefinicaoFicheiro& d)
{
    using platform::Resultado;
    d = DefinicaoFicheiro();
    QStringList linhas = QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    if (linhas.isEmpty() || linhas.first().trimmed() != QString::fromLatin1(kCabecalhoFicheiro))
        return Resultado::recusada(
            QStringLiteral("O ficheiro não é uma definição de listagem (a primeira linha deve ser \"%1\").").arg(QString::fromLatin1(kCabecalhoFicheiro)));
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty()) linhas.removeLast();
    if (linhas.isEmpty() || linhas.last().trimmed() != kMarcaFim)
        return Resultado::recusada(
            QStringLiteral("O ficheiro está incompleto: falta a última linha \"%1\" (foi cortado ou não acabou de ser escrito).").arg(kMarcaFim));
    linhas.removeLast();
    const qsizetype iScript = linhas.indexOf(kMarcaScript), iLayout = linhas.indexOf(kMarcaLayout);
    if (iScript < 0 || iLayout < iScript)
        return Resultado::recusada(QStringLiteral("O ficheiro não tem as linhas \"%1\" e \"%2\", por esta ordem.").arg(kMarcaScript, kMarcaLayout));
    bool temNumero = false, temTipo = false;
    for (qsizetype i = 1; i < iScript; ++i) {
        const QString& linha = linhas[i];
        if (linha.trimmed().isEmpty()) continue;
        const qsizetype igual = linha.indexOf(u'=');
        const QString chave = igual < 0 ? linha.trimmed() : linha.left(igual).trimmed(), valor = igual < 0 ? QString() : linha.mid(igual + 1).trimmed();
        const auto falha = [&](const QString& porque) { return Resultado::recusada(QStringLiteral("Linha %1 (%2): %3").arg(i + 1).arg(chave, porque)); };
        if (igual < 0) return falha(QStringLiteral("falta o sinal ="));
        int n = 0;
        if (chave == u"Numero") {
            if (!inteiroFicheiro(valor, 1, 999999999, n)) return falha(QStringLiteral("o número da listagem deve ser inteiro e maior que 0"));
            d.Numero = n;
            temNumero = true;
        } else if (chave == u"Tipo") {
            if (!inteiroFicheiro(valor, 0, 3, n)) return falha(QStringLiteral("o tipo deve ser 0 (grelha), 1 (relatório), 2 (comando) ou 3 (texto)"));
            d.Tipo = qint16(n);
            temTipo = true;
        } else if (chave == u"Todos") {
            if (!inteiroFicheiro(valor, 0, 1, n)) return falha(QStringLiteral("deve ser 1 (todos os utilizadores) ou 0"));
            d.Todos = qint16(n);
        } else if (chave == u"Menu") {
            if (!inteiroFicheiro(valor, 0, 32767, n)) return falha(QStringLiteral("o menu deve ser um número inteiro"));
            d.Menu = qint16(n);
        } else {
            const CampoFicheiro* c = nullptr;
            for (const CampoFicheiro& k : kTextosFicheiro)
                if (chave == QLatin1String(k.chave)) c = &k;
            if (!c) return falha(QStringLiteral("campo desconhecido"));
            if (valor.size() > c->largura) return falha(QStringLiteral("tem mais de %1 caracteres").arg(c->largura));
            d.*c->texto = valor;
        }
    }
    if (!temNumero || !temTipo) return Resultado::recusada(QStringLiteral("Faltam as linhas Numero= e Tipo= antes de \"%1\".").arg(kMarcaScript));
    d.Script = linhas.mid(iScript + 1, iLayout - iScript - 1).join(QStringLiteral("\r\n")).trimmed();
    const QString layout = linhas.mid(iLayout + 1).join(u'\n').trimmed();
    if (d.Tipo == 3) {
        // A text listing is its file: the reference names it.
        if (d.Referencia.isEmpty()) return Resultado::recusada(QStringLiteral("Uma listagem de texto precisa de Referencia= com o nome do seu ficheiro."));
        if (layout.isEmpty()) return {};
    }
    if (d.Script.isEmpty())
        return Resultado::recusada(QStringLiteral("A listagem não tem script entre \"%1\" e \"%2\".").arg(kMarcaScript, kMarcaLayout));
    if (layout.isEmpty()) return Resultado::recusada(QStringLiteral("A listagem não tem definição depois de \"%1\".").arg(kMarcaLayout));
    GrelhaListagem g;
    cls2004ListaProp p;
    if (Resultado lida = leLayoutFicheiro(layout, d.Numero, g, p); !lida) return lida;
    if (Resultado inteira = elementosInteiros(g, d.Tipo); !inteira) return inteira;
    // The file's script and number into the header; read back as a run would read it.
    p.Numero = d.Numero;
    p.cmdSQL = d.Script;
    if (!p.DATA.isValid()) p.DATA = QDate::currentDate();
    p.SaveDadosListagem(g);
    d.Layout = g.LayoutTexto();
    GrelhaListagem g2;
    cls2004ListaProp p2;
    if (Resultado relida = leLayoutFicheiro(d.Layout, d.Numero, g2, p2); !relida) return relida;
    if (p2.cmdSQL.trimmed() != d.Script || p2.Numero != d.Numero)
        return Resultado::recusada(QStringLiteral("A definição refeita não se lê como foi escrita."));
    return {};
}

namespace {

// The plan of the script refused: the author's mistake or the engine failing under it, as the
// connection classed it; its words (what to mend) kept with it.
platform::Resultado scriptComErro(const db::Connection& cn, const DefinicaoFicheiro& d)
{
    return db::falhaSob(cn.ultimaFalha(), QStringLiteral("O script da listagem %1 tem um erro e não foi gravado").arg(d.Numero));
}

// Every statement the definition holds (its command blocks and its final query), read as the
// run will read it on its own connection: a refusal there is a refusal here, nothing run.
platform::Resultado VerificaComandos(db::Connection& cn, const DefinicaoFicheiro& d)
{
    const QString s = cls2004ListaFazSQL::RetiraComentarios(d.Script);
    QStringList frases;
    qsizetype p = 0;
    for (;;) {
        const qsizetype a = s.indexOf(QStringLiteral("#["), p);
        if (a < 0) break;
        const qsizetype b = s.indexOf(QStringLiteral("]#"), a + 2);
        if (b < 0) break;
        frases << s.mid(a + 2, b - a - 2);
        p = b + 2;
    }
    cls2004ListaFazSQL motor;
    frases << motor.RetiraComandosSQL(s);
    // The macros (work tables, the operator's values) stand as a work table's name.
    static const QRegularExpression macro(QStringLiteral("\\[\\[[^\\[\\]]*(?:\\][^\\[\\]]*)?\\]\\]"));
    // SQLite: the engine's own authoriser, asked as the statement is prepared to be explained.
    std::unique_ptr<db::LigacaoUtilizador> sqlite;
    if (cn.engine() == db::Engine::SQLite) {
        sqlite = std::make_unique<db::LigacaoUtilizador>(cn, db::LigacaoUtilizador::Leitura);
        if (!sqlite->ok()) return db::falhaSob(sqlite->abertura(), QStringLiteral("Não foi possível abrir a ligação da listagem"));
    }
    for (qsizetype i = 0; i < frases.size(); ++i) {
        QString f = frases[i];
        f.replace(macro, QStringLiteral("Z_VERIFICA"));
        if (f.trimmed().isEmpty()) continue;
        // The final query only reads, as its run does.
        QString recusa = i + 1 == frases.size() ? db::recusaSoLeitura(f) : db::recusaTextoUtilizador(cn, f);
        if (recusa.isEmpty() && sqlite && i + 1 < frases.size()) {
            // A command may name the work tables and values only its run makes: those are no error here.
            const db::Recordset rs = sqlite->cn().OpenRecordset(QStringLiteral("EXPLAIN ") + f);
            if (!rs.ok()) {
                // The authoriser's refusal by its kind, not by words the engine may also say.
                const platform::Resultado falha = sqlite->cn().ultimaFalha();
                if (falha.tipo() == platform::Falha::Recusada) recusa = falha.texto();
                else if (!rs.error().contains(QStringLiteral("no such table")) && !rs.error().contains(QStringLiteral("no such column")))
                    return scriptComErro(sqlite->cn(), d);
            }
        }
        if (!recusa.isEmpty())
            return platform::Resultado::recusada(QStringLiteral("O script da listagem %1 não foi gravado: %2").arg(d.Numero).arg(recusa));
    }
    return {};
}

} // namespace

platform::Resultado VerificaScript(db::Connection& cn, const DefinicaoFicheiro& d)
{
    if (platform::Resultado lidos = VerificaComandos(cn, d); !lidos) return lidos;
    // Scripts of command blocks make work tables as they run, and command and text listings
    // run as written: only a grid or report listing's single statement can be planned.
    if (d.Tipo != 0 && d.Tipo != 1) return {};
    cls2004ListaFazSQL motor;
    motor.MeuNome = QStringLiteral("VERIFICA");
    ParametrosListagem par;
    if (const platform::Resultado criados = par.Criar(d.Script, motor, nullptr, QDate::currentDate()); !criados)
        return criados.comContexto(QStringLiteral("O script da listagem %1 não se lê").arg(d.Numero));
    QString textoParametros;
    const QString sql = par.PreencherSQL(textoParametros);
    if (sql.contains(QStringLiteral("#["))) return {};
    // Planned, never run, on a connection that only reads (the statement was read above as its
    // run reads it; the plan's EXPLAIN is this check's own).
    db::Connection leitura;
    leitura.ReadOnly = true;
    leitura.Utilizador = true;
    leitura.CommandTimeout = cn.CommandTimeout;
    if (!leitura.Open(cn.ConnectionString()))
        return db::falhaSob(leitura.ultimaFalha(), QStringLiteral("Não foi possível abrir a ligação da listagem"));
    const db::Recordset rs = leitura.OpenRecordset(QStringLiteral("EXPLAIN ") + motor.SelectFinal(sql, cn));
    if (!rs.ok()) return scriptComErro(leitura, d);
    return {};
}

platform::Resultado GravaDefinicao(db::Connection& cn, const DefinicaoFicheiro& d, const QString& utilizador)
{
    if (platform::Resultado verificado = VerificaScript(cn, d); !verificado) return verificado;
    db::Transaccao t(cn);
    const auto falha = [&](const QString& oque) {
        return db::falhaSob(cn.ultimaFalha(), QStringLiteral("Falha ao gravar a listagem %1 (%2)").arg(d.Numero).arg(oque));
    };
    if (!t.ok()) return falha(QStringLiteral("abrir a transacção"));
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT ConfListagem FROM Listagens WHERE NumListagem = ?"), {d.Numero});
    if (!rs.ok()) return falha(QStringLiteral("ler a definição guardada"));
    if (!rs.Eof()) {
        const QString guardado = rs.Text(QStringLiteral("ConfListagem")).trimmed();
        GrelhaListagem g;
        cls2004ListaProp p;
        // A stored definition that cannot be read is replaced; one under a password is not.
        if (!guardado.isEmpty() && CarregaDefinicaoListagem(guardado, d.Numero, g, p).ok() && !p.Senha.trimmed().isEmpty())
            return platform::Resultado::recusada(
                QStringLiteral("A listagem %1 está protegida por senha: a definição não pode ser exportada nem substituída.").arg(d.Numero));
    }
    if (cn.Execute(QStringLiteral("DELETE FROM Listagens WHERE NumListagem = ?"), {d.Numero}) < 0) return falha(QStringLiteral("apagar a anterior"));
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    if (cn.Execute(QStringLiteral("INSERT INTO Listagens (NumListagem, TodosListagem, TemListagem, DescListagem, RefListagem, ImpressoraListagem, "
                               "ConfListagem, DataListagem, NomeMenuListagem, MenuListagem, VersaoListagem, FormListagem, ControloUser, ControloData) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                {d.Numero, d.Todos, d.Tipo, d.Descricao, d.Referencia, d.Impressora, d.Layout, hoje, d.NomeMenu, d.Menu, d.Versao,
                 utilizador.left(10), hoje}) < 0)
        return falha(QStringLiteral("inserir a nova"));
    if (!t.Commit()) return falha(QStringLiteral("confirmar"));
    return {};
}

} // namespace listagens
