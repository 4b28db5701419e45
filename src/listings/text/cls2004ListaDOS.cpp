/*
 * Loads a text listing and prints it row by row through a printer definition. LoadFicheiro sorts
 * tagged lines into bands, groups and totals; the script is then prepared into SQLFinal, and
 * ImprimirListagem runs its commands, opens the output, walks the final query and expands the
 * bands' fields into bytes. During a run, rs_, saida_ and avisos_ point at objects local to
 * ImprimirListagem, which the band and field methods read; they are put back before it returns. A
 * load must come before a run, since it fills the bands and imp_.
 */
#include "listings/text/cls2004ListaDOS.h"
#include "db/LigacaoUtilizador.h"
#include "db/SQLUtilizador.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasExtenso.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/Format.h"
#include "platform/Relogio.h"
#include "platform/TextFile.h"
#include "platform/VbError.h"
#include "print/SaidaImpressao.h"
#include "print/SaidaRaw.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

namespace {

// Nine characters with its quotes, the length that InterpretarLinha compares and then cuts.
const QString kQuebra = QStringLiteral("\u00AB[BREAK]\u00BB");

// The character at a 0-based position, or a null character beyond the text.
QChar em(const QString& s, qsizetype i) { return i >= 0 && i < s.size() ? s[i] : QChar(); }

// Element i (from 0) of a "{a,b,c}" list; "#N/D#" when absent, "#DEF#" without braces.
QString elementoLista(int i, const QString& lista)
{
    // Position 1 of "{a,b,c}" is "b". Spaces inside an element are kept; only those around the
    // whole list are trimmed.
    const QString s = lista.trimmed();
    if (!s.startsWith(u'{') || !s.endsWith(u'}') || s.size() < 2) return QStringLiteral("#DEF#");
    const QStringList e = s.mid(1, s.size() - 2).split(u',');
    if (i < 0 || i >= e.size()) return QStringLiteral("#N/D#");
    return e[i];
}

// A failure met on the way under the run's own words, its kind as the failure had it and its
// description (what the error box always showed with it) apart.
platform::Resultado falhaCom(const std::exception& e, const QString& texto)
{
    // Starts from the general text and takes the plain description where the exception type keeps
    // one apart.
    QString descricao = QString::fromStdString(e.what());
    if (const auto* vb = dynamic_cast<const platform::VbError*>(&e)) descricao = vb->description();
    else if (const auto* d = dynamic_cast<const db::DbError*>(&e)) descricao = d->description();
    return platform::Resultado::falha(db::falhaDaExcepcao(e, platform::Falha::Motor).tipo(), texto, descricao);
}

QString inverte(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (qsizetype i = s.size() - 1; i >= 0; --i) r += s[i];
    return r;
}

} // namespace

// ---- numbers and values ---------------------------------------------------------------------

double cls2004ListaDOS::NumeroInicial(const QString& texto)
{
    // Reads the number a text begins with and ignores the rest: " 12.5abc" gives 12.5 and "abc"
    // gives 0. The decimal mark is a dot whatever the regional settings, so "1,5" gives 1, and a
    // second dot ends the number.
    qsizetype i = 0;
    while (i < texto.size() && (texto[i] == u' ' || texto[i] == u'\t')) ++i;
    QString n;
    if (i < texto.size() && (texto[i] == u'-' || texto[i] == u'+')) n += texto[i++];
    bool ponto = false;
    bool digitos = false;
    for (; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) {
            n += c;
            digitos = true;
        } else if (c == u'.' && !ponto) {
            n += c;
            ponto = true;
        } else {
            break;
        }
    }
    // A sign or a dot without digits counts as 0.
    if (!digitos) return 0;
    return n.toDouble();
}

int cls2004ListaDOS::Inteiro(double v)
{
    // Only a NaN differs from itself. It would pass both range tests below, and its conversion to
    // int is undefined, so it becomes 0 here.
    if (!(v == v)) return 0;
    // Out of range throws instead of wrapping, so callers that read numbers from a listing either
    // catch it or let the line or run fail. Within range, 2.5 gives 2 and 3.5 gives 4.
    if (v > double(std::numeric_limits<int>::max())) throw platform::VbError::overflow();
    if (v < double(std::numeric_limits<int>::min())) throw platform::VbError::overflow();
    return int(std::nearbyint(v)); // the default rounding mode: halves to the even neighbour
}

QString cls2004ListaDOS::Valor::emTexto() const
{
    switch (tipo) {
    case Texto: return texto;
    case Moeda: return platform::Format(moeda);
    case Data: return platform::Format(data, platform::regional().shortDate);
    case Nada: break;
    }
    return {};
}

QString cls2004ListaDOS::Valor::formatado(const QString& padrao) const
{
    switch (tipo) {
    case Texto: return platform::Format(texto, padrao);
    case Moeda: return platform::Format(moeda, padrao);
    case Data: return platform::Format(data, padrao);
    case Nada: break;
    }
    return {};
}

// ---- object ---------------------------------------------------------------------------------

cls2004ListaDOS::cls2004ListaDOS()
{
    // The handlers are looked up when the event comes, so they may be set on this object after it
    // is built. The lambdas hold its address, so they serve this object alone.
    m_ClsSQL.OnOpenBarra = [this](qint32 m) { if (OnOpenBarra) OnOpenBarra(m); };
    m_ClsSQL.OnGoBarra = [this](qint32 p) { if (OnGoBarra) OnGoBarra(p); };
    m_ClsSQL.OnCloseBarra = [this] { if (OnCloseBarra) OnCloseBarra(); };
    // Without a handler the answer is no, and the script runs to its end.
    m_ClsSQL.PedidoCancelar = [this] { return PedidoCancelar && PedidoCancelar(); };
    LimparListagem();
}

QString cls2004ListaDOS::pasta() const { return pasta_.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta_; }

void cls2004ListaDOS::LimparListagem()
{
    cmdSQL.clear();
    Activa = false;
    Directa = false;
    imp_ = clsCtrImp();
    for (auto* b : {&cabecalho_, &detalhe_, &rodape_, &cabGrupo_, &rodGrupo_}) b->clear();
    for (auto& t : totais_) t.clear();
    for (auto& g : grupos_) g = QuebraGrupo();
}

// A line ends at CR, and a LF right after it is swallowed; a LF on its own stays in the text. "A",
// CR, CR, LF, "B" gives three lines, the middle one empty.
QStringList cls2004ListaDOS::LerLinhas(const QByteArray& bytes)
{
    const QString t = platform::TextFile::decode(bytes);
    QStringList linhas;
    QString l;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r') {
            linhas << l;
            l.clear();
            if (i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        } else {
            l += t[i];
        }
    }
    // Keeps a last line without an ending; a file that ends in CR LF gets no empty line for it.
    if (!l.isEmpty()) linhas << l;
    return linhas;
}

// Clears the old listing, reads the whole file, interprets it line by line and then loads the
// printer definition it names. A file or definition that does not load ends in failure with Activa
// still false; smaller troubles come back as notices of a successful load.
platform::ResultadoDe<cls2004ListaDOS::Avisos> cls2004ListaDOS::LoadFicheiro(const QString& nome)
{
    LimparListagem();
    m_ClsSQL.Uso = 1;
    // A failure here does not stop the load: it is held until the file has been read and then
    // becomes the first notice.
    const platform::Resultado sequencia = m_ClsSQL.InicializaSequencia();
    QFile f(QDir(pasta()).filePath(nome + QStringLiteral(".txt")));
    const auto naoLido = [&] {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Ficheiro da listagem não lido: ") + nome + QStringLiteral(".txt"),
                                          f.errorString());
    };
    if (!f.open(QIODevice::ReadOnly)) return naoLido();
    const QByteArray bytes = f.readAll();
    // readAll gives back what it got even when reading broke off, so the error is asked for apart;
    // half a listing must not pass for a whole one.
    if (f.error() != QFileDevice::NoError) return naoLido();
    f.close();
    Avisos avisos;
    if (!sequencia) avisos.append(sequencia);
    for (const QString& l : LerLinhas(bytes)) {
        // Caught line by line, so one bad line costs itself alone: "#PN:99999999999" overflows in
        // Inteiro, leaves a notice, and the lines after it still load.
        try {
            InterpretarLinha(l);
        } catch (const std::exception& e) {
            avisa(avisos, QStringLiteral("CARREGAR LISTAGEM"), e);
        }
    }
    imp_.setPasta(pasta());
    // The definition's own failure goes with the refusal, its bad codes with the notices.
    const CargaImpressora carga = imp_.LoadImpressora(Config);
    if (!carga)
        return platform::Resultado::falha(platform::Falha::Recusada, QStringLiteral("Falha ao Ler Ficheiro de Configuração :") + Config,
                                          carga.resultado.paraRegisto());
    for (const impressao::Aviso& a : carga.avisos) avisos.append(platform::Resultado::recusada(a.texto));
    Activa = true;
    return avisos;
}

// A notice told once however many rows meet it.
void cls2004ListaDOS::avisa(Avisos& avisos, const QString& texto, const std::exception& e)
{
    // Two notices are the same when both the run's words and the engine's text match; one column
    // failing for two different reasons is told twice.
    const platform::Resultado r = falhaCom(e, texto);
    for (const platform::Resultado& a : avisos)
        if (a.texto() == r.texto() && a.textoMotor() == r.textoMotor()) return;
    avisos.append(r);
}

void cls2004ListaDOS::InterpretarLinha(const QString& linha)
{
    // A tag is "#", two characters and ":", so comment lines such as "# em ..." fall out here.
    if (linha.size() < 4 || linha[0] != u'#' || linha[3] != u':') return;
    const QString tag = linha.mid(1, 2).toUpper();
    const QString valor = linha.mid(4);
    const QChar k = tag[0];
    const QChar d = tag[1];
    // -1 when the second tag character is no ASCII digit, which fails the range tests of the
    // bands. For "#L2:abc", k is L, dig is 2 and valor is "abc".
    const int dig = d.isDigit() && d.unicode() < 128 ? d.unicode() - '0' : -1;
    auto banda = [&](std::vector<LinhaListagem>& lista) {
        LinhaListagem l;
        l.nivel = qint16(dig);
        // A band line that starts with the break mark turns the page instead of printing. Text
        // after the mark becomes the message of the pause; without any, the page turns with no
        // pause.
        if (valor.size() >= 9 && valor.left(9).compare(kQuebra, Qt::CaseInsensitive) == 0) {
            l.salto = true;
            l.texto = valor.mid(9).trimmed();
            l.mensagem = !l.texto.isEmpty();
        } else {
            l.texto = valor;
        }
        lista.push_back(l);
    };
    if (tag == u"PN") Numero = Inteiro(NumeroInicial(valor));
    else if (tag == u"PT") Titulo = valor;
    else if (tag == u"PD") DATA = valor;
    else if (tag == u"PV") Versao = valor;
    else if (tag == u"AI") Directa = NumeroInicial(valor) != 0;
    else if (tag == u"PI") Config = valor;
    else if (tag == u"SL") cmdSQL += QChar(13) + valor;
    else if (k == u'C' && dig >= 0 && dig <= 2) banda(cabecalho_);
    else if (k == u'L' && dig >= 0) banda(detalhe_);
    else if (k == u'R' && dig >= 0 && dig <= 2) banda(rodape_);
    else if (k == u'G' && dig >= 1 && dig <= 3) banda(cabGrupo_);
    else if (k == u'F' && dig >= 1 && dig <= 3) banda(rodGrupo_);
    else if (k == u'H' && dig >= 1 && dig <= 3) {
        // Groups are stored from 0 while their tags count from 1, so "#H1:" fills grupos_[0]. The
        // totals below keep index 0 for the whole listing and are indexed by the level itself.
        QuebraGrupo& g = grupos_[size_t(dig - 1)];
        g.coluna = valor;
        g.primeiro = true;
        g.ultimo.clear();
        g.definido = true;
    } else if (tag == u"TT" || (k == u'T' && dig >= 1 && dig <= 3)) {
        LinhaListagem t;
        t.texto = valor;
        t.nivel = qint16(tag == u"TT" ? 0 : dig);
        totais_[size_t(t.nivel)].push_back(t);
    }
}

// The row chooses its own detail lines: "2" in the VerEstaLinha column prints the "#L2:" lines. A
// query without that column, or a value that cannot be read, falls back to the "#L0:" lines.
qint16 cls2004ListaDOS::ctrLinha() const
{
    try {
        if (!rs_ || rs_->Eof() || !rs_->HasField(QStringLiteral("VerEstaLinha"))) return 0;
        return qint16(Inteiro(NumeroInicial(rs_->Text(QStringLiteral("VerEstaLinha")))));
    } catch (...) {
        return 0;
    }
}

// ---- the run --------------------------------------------------------------------------------

platform::ResultadoDe<cls2004ListaDOS::Impressa> cls2004ListaDOS::ImpressaoDirectaListagem()
{
    // Prepares the script in two passes, settings first and filter next, the second working on the
    // result of the first. There is no try here, so an exception from either pass reaches the
    // caller.
    m_ClsSQL.ListaParametros = Parametros;
    // The passes work on a copy, so cmdSQL stays as loaded and the listing can be prepared again
    // with other parameters.
    QString s = cmdSQL;
    SQLFinal = m_ClsSQL.SubstituirConfiguracoes(s);
    SQLFinal = m_ClsSQL.ProcessarSQLFiltro(SQLFinal);
    return ImprimirListagem();
}

// Goes through commands, final query, rows and closing, in that order. Exceptions thrown inside
// the try come back as a failure, a cancelled run has its own kind, and the work tables are
// dropped on the way out.
platform::ResultadoDe<cls2004ListaDOS::Impressa> cls2004ListaDOS::ImprimirListagem()
{
    const auto cancelada = [] { return platform::Resultado::falha(platform::Falha::Cancelada, QStringLiteral("IMPRESSÃO DE LISTAGEM CANCELADA")); };
    SaidaImpressao saida;
    saida.setDefinicao(&imp_);
    // Put back on the exits that follow the opening of the query, so that rs_ is not left pointing
    // at the local recordset.
    const db::Recordset* antes = rs_;
    Impressa feita;
    feita.avisaFim = !imp_.CancelMsg;
    // The listing's text runs on connections of its own: its commands on one, its final query
    // on one that only reads; neither is the program's.
    std::unique_ptr<db::LigacaoUtilizador> corrida;
    try {
        if (!AdoCn) throw platform::VbError(91, QStringLiteral("Sem ligação à base de dados."));
        corrida = std::make_unique<db::LigacaoUtilizador>(*AdoCn);
        if (!corrida->ok()) throw platform::VbError(91, corrida->abertura().paraRegisto());
        corrida->setParar(PedidoCancelar);
        db::Connection& cn = corrida->cn();
        m_ClsSQL.Uso = 1;
        m_ClsSQL.ListaParametros = Parametros;
        // The commands and the final query share this copy, so SQLFinal is unchanged for another
        // run.
        QString copia = SQLFinal;
        m_ClsSQL.ProcessarComandos(copia, cn);
        for (platform::Resultado& a : m_ClsSQL.TiraAvisos()) feita.avisos.push_back(std::move(a));
        if (m_ClsSQL.Cancelado()) return cancelada();
        if (m_ClsSQL.Erros()) {
            // Tables the script made before it failed go too: nothing reads them after this.
            m_ClsSQL.DropTables(cn);
            return platform::Resultado::recusada(QStringLiteral("FALHA AO PREPARAR LISTAGEM"));
        }
        const QString consulta = m_ClsSQL.SelectFinal(copia, cn);
        saida.Abre(SaidaImpressao::Destino(imp_.Printer), pasta());
        // From here the band methods can write and the field methods can leave notices. Both
        // pointers name local objects, so the exits below clear them.
        saida_ = &saida;
        avisos_ = &feita.avisos;
        if (imp_.MsgBegin && Pausas.inicio) Pausas.inicio();
        // The program's own reading said no: a refusal, not the engine's failure.
        if (const QString recusa = db::recusaSoLeitura(consulta); !recusa.isEmpty())
            throw db::DbError(-1, recusa, consulta, platform::Resultado::recusada(recusa));
        // The script's work tables are its session's alone: a query of them runs there.
        std::unique_ptr<db::LigacaoUtilizador> leitura;
        // Without work tables the query gets a second connection opened for reading. With them it
        // has to stay on the connection that made them, as another session would not see them.
        if (!corrida->temTrabalho()) {
            leitura = std::make_unique<db::LigacaoUtilizador>(*AdoCn, db::LigacaoUtilizador::Leitura);
            if (!leitura->ok()) throw platform::VbError(91, leitura->abertura().paraRegisto());
            leitura->setParar(PedidoCancelar);
        }
        // Declared after the reading connection, so it is destroyed before it.
        db::Recordset rs = (leitura ? leitura->cn() : cn).Query(consulta);
        rs_ = &rs;
        // A query without rows opens and closes the output but prints no header, footer or totals.
        if (!rs.isEmpty()) {
            // Totals and group marks are reset at the start of a run, as the same loaded listing
            // may be printed more than once.
            for (auto& lista : totais_)
                for (auto& t : lista) t.total = Currency();
            for (auto& g : grupos_) g.primeiro = true;
            rs.MoveFirst();
            ImprimirCabecalho();
            int n = 0;
            while (!rs.Eof()) {
                // Asks about cancelling at rows 64, 128 and so on, which spares the handler a call
                // per row. The output is discarded, not closed, and the tables are dropped before
                // leaving.
                if ((++n & 63) == 0 && PedidoCancelar && PedidoCancelar()) {
                    saida.Descarta();
                    saida_ = nullptr;
                    avisos_ = nullptr;
                    rs_ = antes;
                    m_ClsSQL.DropTables(cn);
                    return cancelada();
                }
                for (int nivel = 1; nivel <= 3; ++nivel) {
                    QuebraGrupo& g = grupos_[size_t(nivel - 1)];
                    if (!g.definido) continue;
                    QString v = g.ultimo;
                    try {
                        v = rs.Text(g.coluna);
                    } catch (const std::exception&) {
                        // An unreadable break column keeps the text read before.
                    }
                    if (v != g.ultimo || g.primeiro) {
                        // The first row opens its groups without closing any: there is no earlier
                        // row to step back to.
                        if (!g.primeiro) {
                            // The footer's fields must read the last row of the group that ends,
                            // so the cursor steps back for it and then returns to the new row.
                            rs.MovePrevious();
                            ImprimirRodapeGrupo(nivel);
                            rs.MoveNext();
                        }
                        // Reset after the footer and before the new row is added. With amounts 10
                        // and 20 in group A and 5 in B, the footer of A shows 30 and the total
                        // then restarts and reaches 5.
                        for (auto& t : totais_[size_t(nivel)]) t.total = Currency();
                        ImprimirCabecalhoGrupo(nivel);
                    }
                    g.primeiro = false;
                    g.ultimo = v;
                }
                // The row goes into the totals of the four levels at once; they differ in when
                // they are reset, level 0 not being reset between rows.
                for (auto& lista : totais_)
                    for (auto& t : lista) t.total += DV2004RotinasBase::TextoParaMoeda(rs.Text(t.texto));
                const qint16 tipo = ctrLinha();
                for (const LinhaListagem& l : detalhe_) {
                    if (l.nivel != tipo) continue;
                    if (l.salto) QuebrarPagina(l);
                    else ImprimirLinha(l);
                }
                rs.MoveNext();
            }
            const bool grupos = std::any_of(grupos_.begin(), grupos_.end(), [](const QuebraGrupo& g) { return g.definido; });
            if (grupos) {
                // The loop left the cursor past the end, and no change of value closes the last
                // groups. Going back to the last row lets their footers read it.
                rs.MoveLast();
                for (int nivel = 1; nivel <= 3; ++nivel)
                    if (grupos_[size_t(nivel - 1)].definido) ImprimirRodapeGrupo(nivel);
            }
            ImprimirRodape();
        }
        // Closed before the pointers are cleared and the tables dropped: by then nothing more is
        // read from the query or written.
        saida.Fecha();
        saida_ = nullptr;
        avisos_ = nullptr;
        rs_ = antes;
        m_ClsSQL.DropTables(cn);
    } catch (const std::exception& e) {
        saida_ = nullptr;
        avisos_ = nullptr;
        rs_ = antes;
        // What was written so far is discarded when the output had been opened; a failure before
        // that has nothing to discard.
        if (saida.aberta()) saida.Descarta();
        if (corrida && corrida->ok()) m_ClsSQL.DropTables(corrida->cn());
        return falhaCom(e, QStringLiteral("FALHA AO IMPRIMIR LISTAGEM"));
    }
    // Runs once the output is closed. Its failure is added as a notice, since the listing itself
    // has already gone out.
    if (!imp_.Comando.trimmed().isEmpty())
        if (const platform::Resultado corrido = SaidaRaw::ExecutaComando(imp_.Comando); !corrido)
            feita.avisos.append(corrido);
    return feita;
}


void cls2004ListaDOS::EscreveLinha(const QByteArray& bytes)
{
    saida_->Escreve(bytes);
    // CRLFOFF replaces the usual line end by the printer definition's own; otherwise it is CR LF.
    saida_->Escreve(imp_.CRLFOFF ? imp_.CRLF : QByteArray("\r\n"));
}

void cls2004ListaDOS::ImprimirLinha(const LinhaListagem& l) { EscreveLinha(ExpandirLinha(l.texto)); }

void cls2004ListaDOS::ImprimirBanda(const std::vector<LinhaListagem>& banda, int nivel)
{
    for (const LinhaListagem& l : banda) {
        // Lines of the three group levels share one list in file order, so the level is filtered
        // here.
        if (l.nivel != nivel) continue;
        if (l.salto) QuebrarPagina(l);
        else ImprimirLinha(l);
    }
}

void cls2004ListaDOS::ImprimirCabecalho()
{
    // Topo is text in the printer definition: "3" writes three blank lines above the header, an
    // empty text none.
    for (int i = Inteiro(NumeroInicial(imp_.Topo)); i > 0; --i) EscreveLinha({});
    ImprimirBanda(cabecalho_, 0);
}

void cls2004ListaDOS::ImprimirCabecalhoGrupo(int nivel) { ImprimirBanda(cabGrupo_, nivel); }
void cls2004ListaDOS::ImprimirRodapeGrupo(int nivel) { ImprimirBanda(rodGrupo_, nivel); }

// What the footer can read depends on the groups. With groups the cursor is on the last row, so
// its columns print; without them there is no current row, so a column prints "#ERR#" with a
// notice. Totals such as «0:T1:D:10» print either way.
void cls2004ListaDOS::ImprimirRodape()
{
    if (!std::any_of(grupos_.begin(), grupos_.end(), [](const QuebraGrupo& g) { return g.definido; }) && rs_)
        const_cast<db::Recordset*>(rs_)->MoveNext(); // past the rows: the footer has no current row
    ImprimirBanda(rodape_, 0);
    for (int i = Inteiro(NumeroInicial(imp_.FINAL)); i > 0; --i) EscreveLinha({});
}

void cls2004ListaDOS::QuebrarPagina(const LinhaListagem& l)
{
    // Taken before closing, since the same destination is opened again. The pause falls between
    // the two, when the finished page is closed and the next one not yet begun.
    const QString destino = saida_->destino();
    saida_->Fecha();
    if (l.mensagem && Pausas.pagina) Pausas.pagina(l.texto);
    saida_->Abre(destino, pasta());
}

// ---- fields ---------------------------------------------------------------------------------

QByteArray cls2004ListaDOS::ExpandirLinha(const QString& linha)
{
    // Copies the text between fields and swaps each «...» for its value. In "Total «0:T1:D:10»
    // EUR" the pieces "Total " and " EUR" go through TextoImpressora and the middle through
    // ExpandirCampo, which may give raw printer codes.
    QByteArray out;
    qsizetype inicio = 0;
    qsizetype pos = 0;
    while (pos < linha.size()) {
        const qsizetype a = linha.indexOf(u'\u00AB', pos);
        if (a < 0) break;
        out += TextoImpressora(linha.mid(inicio, a - inicio));
        const qsizetype b = linha.indexOf(u'\u00BB', a + 1);
        // An opening mark that is not closed prints as text with the rest of the line.
        if (b < 0) return out + TextoImpressora(linha.mid(a));
        out += ExpandirCampo(linha.mid(a + 1, b - a - 1));
        inicio = pos = b + 1;
    }
    return out + TextoImpressora(linha.mid(inicio));
}

// Tells the first fault of a line, or nothing when it reads. It checks the form alone: whether a
// column or a printer code exists is not looked at here.
QString cls2004ListaDOS::ErroMarcador(const QString& linha)
{
    qsizetype pos = 0;
    while (pos < linha.size()) {
        const qsizetype a = linha.indexOf(u'\u00AB', pos);
        const qsizetype fechoSolto = linha.indexOf(u'\u00BB', pos);
        // A closing mark that comes before the next opening one has no field to close.
        if (fechoSolto >= 0 && (a < 0 || fechoSolto < a)) return QStringLiteral("um \u00BB sem o \u00AB que abre o campo");
        if (a < 0) return {};
        const qsizetype b = linha.indexOf(u'\u00BB', a + 1);
        if (b < 0) return QStringLiteral("falta o \u00BB que fecha o campo \u00AB%1").arg(linha.mid(a + 1, 20));
        const QString campo = linha.mid(a + 1, b - a - 1);
        if (campo.contains(u'\u00AB')) return QStringLiteral("um \u00AB dentro de outro campo");
        if (campo.startsWith(u'[')) {
            if (campo.size() < 3 || !campo.endsWith(u']')) return QStringLiteral("o código \u00AB%1\u00BB não fecha com ]").arg(campo);
        } else {
            const QStringList partes = campo.split(u':');
            // Source, name and alignment are required: "N:Valor:D" passes and "N:Valor" does not.
            // Further parts are free, because a format may hold colons of its own. The source must
            // be one character, as ExpandirCampo reads the name from the third on.
            if (partes.size() < 3 || partes[0].size() != 1 || partes[1].trimmed().isEmpty() || partes[2].trimmed().isEmpty())
                return QStringLiteral("o campo \u00AB%1\u00BB não tem a forma origem:nome:alinhamento[:largura[:formato]]").arg(campo);
        }
        pos = b + 1;
    }
    return {};
}

QByteArray cls2004ListaDOS::ExpandirCampo(const QString& campo)
{
    if (campo.startsWith(u'[')) {
        const QString nome = campo.mid(1, campo.size() - 2);
        const double n = NumeroInicial(nome);
        // A number in brackets means that many spaces, so «[12]» gives twelve; any other name is
        // looked up as a code of the printer definition.
        if (n > 0) return QByteArray(Inteiro(n), ' ');
        return imp_.SequenciaEscape(nome);
    }
    const QChar s = em(campo, 0).toUpper();
    // Cuts the field from the left: "N:Valor:D:10:#,##0.00" gives source N, name "Valor",
    // alignment D, width 10, and the rest as the format, colons included.
    const QString resto = campo.mid(2);
    QString nome;
    QChar alinha;
    // Width used when the field states none. A width too large for an int becomes 0, and 0 or less
    // returns to 40 before the text is aligned.
    int w = 40;
    QString fmt;
    const qsizetype p = resto.indexOf(u':');
    if (p >= 0) {
        nome = resto.left(p);
        const QString depois = resto.mid(p + 1);
        alinha = em(depois, 0).toUpper();
        const qsizetype q = depois.indexOf(u':');
        if (q >= 0) {
            const QString dw = depois.mid(q + 1);
            const qsizetype r = dw.indexOf(u':');
            try {
                w = Inteiro(NumeroInicial(r < 0 ? dw : dw.left(r)));
            } catch (const std::exception&) {
                w = 0;
            }
            if (r >= 0) fmt = dw.mid(r + 1);
        }
    }
    Valor v = ObterValor(s, nome);
    if (!fmt.isEmpty()) v = FormatarValor(v, fmt, w);
    if (w <= 0) w = 40;
    const QString t = TextoImprimivel(v.emTexto()).trimmed();
    QString r;
    if (alinha == u'D') {
        // Right alignment keeps the last w characters: "12,50" in 8 gets three spaces before it,
        // while "123456" in 4 prints "3456". The other alignments cut on the right instead.
        r = QString(w, u' ') + t;
        r = r.right(w);
    } else if (alinha == u'C') {
        // Centring gives the odd space to the right: "abc" in 8 has two spaces before and three
        // after.
        if (t.size() > w) r = t.left(w);
        else r = (QString((w - int(t.size())) / 2, u' ') + t + QString(w, u' ')).left(w);
    } else {
        r = (t + QString(w, u' ')).left(w);
    }
    return TextoImpressora(r);
}

// Sources 0 to 3 read values held by the program, and any other source reads a column of the
// current row. Failures do not leave this method: the field prints "#ERR#" and the run goes on.
cls2004ListaDOS::Valor cls2004ListaDOS::ObterValor(QChar s, const QString& nome)
{
    try {
        if (s >= u'0' && s <= u'3') {
            const QChar letra = em(nome, 0).toUpper();
            // Up to two digits after the letter, so "T12" asks for the twelfth total. A number
            // outside the list gives an empty value, not an error.
            const int n = Inteiro(NumeroInicial(nome.mid(1, 2)));
            if (letra == u'E') {
                const config::Cls2004Empresa& e = config::empresa();
                const QString* campos[] = {&e.AppEmpresa, &e.AppEmpObs, &e.AppEmpMorada, &e.AppEmpLocal, &e.AppEmpCPostal,
                                           &e.AppEmpTelefone, &e.AppEmpCapitalSocial, &e.AppEmpConservatoria, &e.AppEmpNCtr};
                if (n >= 1 && n <= 9) return Valor::deTexto(*campos[n - 1]);
                return {};
            }
            if (letra == u'T') {
                // The source digit is the totals level: «2:T1:D:10» prints the first "#T2:"
                // column, and «0:T1:D:10» the first "#TT:" one.
                const auto& lista = totais_[size_t(s.unicode() - '0')];
                if (n >= 1 && n <= int(lista.size())) return Valor::deMoeda(lista[size_t(n - 1)].total);
                return {};
            }
            // A date set on the object wins over the clock, as does the time below.
            if (letra == u'D' && n == 1) return Valor::deData(Hoje.isValid() ? Hoje : platform::Hoje());
            if (letra == u'H' && n == 1)
                return Valor::deTexto((Agora.isValid() ? Agora : platform::HoraAgora()).toString(QStringLiteral("HH:mm")));
            return {};
        }
        if (!rs_ || rs_->Eof() || rs_->BOF()) throw platform::VbError(3021, QStringLiteral("Sem registo corrente."));
        const QString t = rs_->Text(nome); // a missing column throws
        // Source N becomes an amount, so that a format applies to it as a number; the others stay
        // text.
        if (s == u'N') return Valor::deMoeda(DV2004RotinasBase::TextoParaMoeda(t));
        return Valor::deTexto(t);
    } catch (const std::exception& e) {
        // There is a list for notices during a run only; outside one the error mark alone tells
        // it.
        if (avisos_) avisa(*avisos_, QStringLiteral("CALCULO DE CAMPO:") + nome, e);
        return Valor::deTexto(QStringLiteral("#ERR#"));
    }
}

cls2004ListaDOS::Valor cls2004ListaDOS::FormatarValor(const Valor& valor, const QString& formato, int w)
{
    const QChar codigo = em(formato, 0).toUpper();
    const QString resto = formato.mid(1);
    const QString texto = valor.emTexto();
    // The digit after the code, at least 1, and then the pattern: "V2#0.00" gives n = 2 and padrao
    // "#0.00". The V, Z and F forms use both, and X only the digit.
    const int n = std::max(1, em(resto, 0).isDigit() ? em(resto, 0).digitValue() : 0);
    const QString padrao = resto.mid(1);
    // A number where one is needed: an amount, or a text that reads as one.
    auto numero = [&](double& d) {
        if (valor.tipo == Valor::Moeda) {
            d = valor.moeda.toDouble();
            return true;
        }
        bool ok = false;
        d = texto.trimmed().toDouble(&ok);
        // The regional separator is tried only when the text does not read with a dot, so "12,5"
        // reads as 12.5 where the comma is the decimal mark.
        if (!ok) d = QString(texto.trimmed()).replace(platform::regional().decimalSeparator, u'.').toDouble(&ok);
        return ok;
    };
    try {
        switch (codigo.unicode()) {
        case 'E': {
            // Amount in words, written as unit;cents>start<decoration and cut from the end
            // backwards. "Eeuros;centimos>41<*-" gives the decoration "*-", start 41 and both
            // names; parts left out keep their defaults.
            QString r = resto;
            QString deco;
            const qsizetype lt = r.indexOf(u'<');
            if (lt >= 0) {
                deco = r.mid(lt + 1);
                r = r.left(lt);
            }
            int k = 0;
            const qsizetype gt = r.indexOf(u'>');
            if (gt >= 0) {
                k = Inteiro(NumeroInicial(r.mid(gt + 1)));
                r = r.left(gt);
            }
            QString unidade = QStringLiteral("euros"), centimos = QStringLiteral("centimos");
            const qsizetype pv = r.indexOf(u';');
            if (pv >= 0) {
                unidade = r.left(pv);
                centimos = r.mid(pv + 1);
            }
            const Currency montante = valor.tipo == Valor::Moeda ? valor.moeda : DV2004RotinasBase::TextoParaMoeda(texto);
            QString p = DV2004RotinasBase::ValorPorExtenso(montante, unidade, centimos);
            p.replace(QStringLiteral("três"), QStringLiteral("tres"))
                .replace(QStringLiteral("milhões"), QStringLiteral("milhoes"))
                .replace(QStringLiteral("milhão"), QStringLiteral("milhao"))
                .replace(QStringLiteral("cêntimos"), QStringLiteral("centimos"));
            const int d = int(deco.size());
            // The decoration is mirrored to close the text: "*-" opens and "-*" closes.
            const QString fecho = inverte(deco);
            if (k > 0) {
                // Continues a text that a first field cut short. With width 40 and a decoration of
                // 2, that field shows 36 characters; start 41 gives s = 37 and mid(36), the
                // character right after. When the first field held it whole, nothing is left and
                // no decoration is added.
                const int s = k - 2 * d;
                if (s >= 1) p = p.mid(s - 1);
                p = p.trimmed();
                if (!p.isEmpty()) p += fecho;
                return Valor::deTexto(p);
            }
            if (d > 0) {
                // Too long for the width: the text is cut and the closing decoration left out, as
                // the words go on in another field.
                if (p.size() + 2 * d > w) return Valor::deTexto(deco + p.left(std::max(0, w - 2 * d)));
                return Valor::deTexto(deco + p + fecho);
            }
            return Valor::deTexto(p);
        }
        case '>': return Valor::deTexto(texto.toUpper());
        case '<': return Valor::deTexto(texto.toLower());
        case 'S': {
            const qsizetype c = resto.indexOf(u',');
            // Start, counted from 1, and optional length: "S3,4" on "ABCDEFGH" gives "CDEF".
            // Without a length the rest is taken, and a start below 1 leaves the value alone.
            const int p = Inteiro(NumeroInicial(c < 0 ? resto : resto.left(c)));
            const int l = c < 0 ? 0 : Inteiro(NumeroInicial(resto.mid(c + 1)));
            if (p < 1) return valor;
            // Padding lets a start past the end of a short text give an empty result once trimmed.
            const QString t = texto + QString(250, u' ');
            return Valor::deTexto((l >= 1 ? t.mid(p - 1, l) : t.mid(p - 1)).trimmed());
        }
        case 'D': {
            // Two meanings share the letter: "DD/MM/YYYY" is a date pattern and is passed whole,
            // while "D4" keeps the last four characters, so "123456" gives "3456". A text that is
            // no date stays as it is.
            if (resto.startsWith(u'D', Qt::CaseInsensitive)) {
                if (valor.tipo == Valor::Data) return Valor::deTexto(valor.formatado(formato));
                const QDateTime dt = DV2004RotinasBase::TextoParaData(texto);
                if (!dt.isValid() || texto.trimmed().isEmpty()) return valor;
                return Valor::deTexto(platform::Format(dt.date(), formato));
            }
            const int m = Inteiro(NumeroInicial(resto));
            if (m < 0) return valor;
            return Valor::deTexto(m >= texto.size() ? texto : texto.right(m));
        }
        case 'I': {
            // Wraps the value in fixed text: "I({})" on 12 gives "(12)". Without braces the text
            // goes before it.
            QString r = resto;
            const qsizetype c = r.indexOf(QStringLiteral("{}"));
            if (c < 0) return Valor::deTexto(r + texto);
            return Valor::deTexto(r.replace(c, 2, texto));
        }
        case 'C': {
            double d = 0;
            if (!numero(d)) return valor;
            // The value picks an element counted from 0: 1 with "C{No,Yes}" gives "Yes", and 2
            // gives "#N/D#".
            return Valor::deTexto(elementoLista(Inteiro(d), resto));
        }
        case 'V': return Valor::deTexto(CVFormatoPOSValor(texto, padrao, qint16(n)));
        case 'Z': return Valor::deTexto(CVFormatoPOSValorZ(texto, padrao, qint16(n)));
        case 'X': return Valor::deTexto(DV2004RotinasBase::EspacaTexto(texto, n));
        case 'F': return Valor::deTexto(CVFormatoPOSSemTracos(texto, padrao, qint16(n)));
        // No code matched, so the whole format, first character included, is the pattern, as in
        // "#,##0.00".
        default: return Valor::deTexto(valor.formatado(formato));
        }
    } catch (const std::exception&) {
        return valor; // a step that cannot be carried out leaves the value as it was
    }
}

// Spreads a number over preprinted boxes. With n = 2, "12,50" puts two spaces after each digit and
// one after the mark: a digit takes three columns and the mark two. Point and comma both come out
// as a point.
QString cls2004ListaDOS::CVFormatoPOSValor(const QString& texto, const QString& padrao, qint16 n)
{
    const QString t = platform::Format(texto.trimmed(), padrao);
    const QString brancos(std::max<int>(n, 0), u' ');
    QString r;
    for (const QChar c : t) r += (c == u'.' || c == u',') ? QString(c) : QString(c) + brancos;
    const QString sep = QStringLiteral(".") + QString(std::max(n - 1, 0), u' ');
    r.replace(u'.', QStringLiteral("\x01"));
    r.replace(QStringLiteral("\x01"), sep);
    r.replace(QStringLiteral(","), sep);
    return r.trimmed();
}

// Like the form above, but the mark keeps its character and stands close to the digit before it:
// with n = 1, "12,50" becomes "1 2,5 0". Asterisks are not spaced.
QString cls2004ListaDOS::CVFormatoPOSValorZ(const QString& texto, const QString& padrao, qint16 n)
{
    const QString t = platform::Format(texto.trimmed(), padrao);
    const QString brancos(std::max<int>(n, 0), u' ');
    QString r;
    for (const QChar c : t) r += (c == u',' || c == u'*' || c == u'.') ? QString(c) : QString(c) + brancos;
    // Removes the spaces that the digit before the mark brought along.
    r.replace(brancos + QStringLiteral("."), QStringLiteral("."));
    r.replace(brancos + QStringLiteral(","), QStringLiteral(","));
    return r.trimmed();
}

QString cls2004ListaDOS::CVFormatoPOSSemTracos(const QString& texto, const QString& padrao, qint16 n)
{
    QString t = texto.trimmed();
    // Measured on the trimmed text before the pattern: five characters or fewer print nothing.
    if (t.size() <= 5) return {};
    t = platform::Format(t, padrao);
    const QString brancos(std::max<int>(n, 0), u' ');
    QString r;
    for (const QChar c : t)
        if (c != u'-') r += QString(c) + brancos;
    return r.trimmed();
}
