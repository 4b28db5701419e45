#include "listings/cls2004ListaFazSQL.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Direitos.h"
#include "db/DocumentosAssinados.h"
#include "db/RotinasSQL.h"
#include "db/SQLUtilizador.h"
#include "listings/ListaScriptComum.h"
#include "listings/cls2004ListaCfg.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "platform/VbError.h"
#include "users/cls2004UserFact.h"

#include <cmath>

using namespace listascript;

namespace listascript {

QString aparaBrancos(const QString& s)
{
    int a = 0, b = int(s.size());
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

qint32 inteiro(const QString& texto)
{
    const double d = std::nearbyint(platform::Val(texto));
    if (d > 2147483647.0 || d < -2147483648.0) throw platform::VbError::overflow();
    return qint32(d);
}

qint16 inteiro16(const QString& texto)
{
    const double d = std::nearbyint(platform::Val(texto));
    if (d > 32767.0 || d < -32768.0) throw platform::VbError::overflow();
    return qint16(d);
}

QStringList palavras(QString texto, int depois)
{
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    return aparaBrancos(texto.mid(depois)).split(u' ', Qt::SkipEmptyParts);
}

platform::Resultado falhaComando(const QString& mensagem, const std::exception& e)
{
    platform::Falha tipo = platform::Falha::Motor;
    QString descricao = QString::fromStdString(e.what());
    if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
        tipo = d->resultado().tipo();
        descricao = d->description();
    } else if (const auto* v = dynamic_cast<const platform::VbError*>(&e)) {
        descricao = v->description();
    }
    return platform::Resultado::falha(tipo, mensagem, descricao);
}

cls2004ListaFazSQL::PedeTerminar& pedeTerminar()
{
    static cls2004ListaFazSQL::PedeTerminar p;
    return p;
}

// The box the operator always answered: the block, the engine's number and words, TERMINAR.
bool terminarNaCaixa(const platform::Resultado& falha, long numero)
{
    auto& erro = DV2004RotinasBase::Valores().ErroCorrente;
    erro.Number = numero;
    erro.Description = falha.textoMotor();
    const bool sair = DV2004RotinasBase::MostraErro(falha.texto(), 1);
    erro.Clear();
    return sair;
}

} // namespace listascript

void cls2004ListaFazSQL::setPedeTerminar(PedeTerminar p) { pedeTerminar() = std::move(p); }

QString cls2004ListaFazSQL::NomeTabela(int n) const
{
    if (n < 1 || n > tabelas_.size()) return {};
    return tabelas_[n - 1];
}

platform::Resultado cls2004ListaFazSQL::InicializaSequencia()
{
    // Both modes take a number of the company-wide counter: two sale points (or two windows)
    // of one user never share work tables.
    if (sequencia_ != 0) return {};
    platform::ResultadoDe<qint32> n = config::configBase().NumSeqMapa();
    if (!n) return n.resultado();
    sequencia_ = *n;
    return {};
}

QString cls2004ListaFazSQL::nomeNovo(int n) const
{
    if (Uso != 0) return QStringLiteral("Z_TEMP_%1_%2").arg(sequencia_).arg(n);
    return QStringLiteral("Z_TEMP_%1_%2_%3").arg(aparaBrancos(users::userFact().CODIGO)).arg(sequencia_).arg(n);
}

void cls2004ListaFazSQL::DropTables(db::Connection& cn)
{
    for (const QString& t : tabelas_) {
        if (aparaBrancos(t).isEmpty()) continue; // nothing to drop under an empty name
        // Where the run made it: the work schema on PostgreSQL (a program's connection, which
        // drops them at a screen's end, never searches it).
        const QString nome = t.contains(u'.') ? t : db::tabelaTrabalho(cn, t);
        if (cn.TableExists(nome)) {
            cn.ExecuteTolerant(QStringLiteral("DROP TABLE ") + nome);
            cn.ExecuteTolerant(QStringLiteral("DROP VIEW ") + nome);
        }
    }
}

QString cls2004ListaFazSQL::RetiraComentarios(const QString& texto)
{
    QString copia = texto;
    int p = 0;
    for (;;) {
        const int a = copia.indexOf(QStringLiteral("/*"), p);
        if (a < 0) return copia;
        const int b = copia.indexOf(QStringLiteral("*/"), a + 2);
        if (b < 0) return texto;
        copia.remove(a, b + 2 - a);
        p = a;
    }
}

qint16 cls2004ListaFazSQL::ContaComandos(const QString& texto)
{
    qint16 n = 0;
    int p = 0;
    for (;;) {
        const int a = texto.indexOf(QStringLiteral("#["), p);
        if (a < 0) break;
        const int b = texto.indexOf(QStringLiteral("]#"), a + 2);
        if (b < 0) break;
        ++n;
        p = b + 2;
    }
    return n;
}

void cls2004ListaFazSQL::SubstituirTabelas(QString& script, db::Connection& cn)
{
    int p = 0;
    for (;;) {
        const int a = script.indexOf(QStringLiteral("[[F]"), p, Qt::CaseInsensitive);
        if (a < 0) break;
        const int b = script.indexOf(QStringLiteral("]]"), a + 4);
        if (b < 0) throw platform::VbError(5, QStringLiteral("Macro de tabela sem \"]]\": ") + script.mid(a, 20));
        const double d = std::nearbyint(platform::Val(script.mid(a + 4, b - a - 4)));
        if (d < 1 || d > 32767) throw platform::VbError(5, QStringLiteral("Número de tabela inválido: ") + script.mid(a, b + 2 - a));
        const int n = int(d);
        if (n > tabelas_.size()) {
            while (tabelas_.size() < n) tabelas_ << QString();
            tabelas_[n - 1] = nomeNovo(n);
        } else if (aparaBrancos(tabelas_[n - 1]).isEmpty()) {
            tabelas_[n - 1] = nomeNovo(n);
        }
        const QString escrito = QStringLiteral("]%1]]").arg(n);
        const bool aqui = script.mid(a + 3, escrito.size()) == escrito;
        script.replace(QStringLiteral("[[f") + escrito, tabelas_[n - 1]);
        script.replace(QStringLiteral("[[F") + escrito, tabelas_[n - 1]);
        if (!aqui) p = a + 1;
    }
    const auto base = [&](const QString& macro, const QString& valor) {
        int q = 0;
        for (;;) {
            const int a = script.indexOf(macro, q, Qt::CaseInsensitive);
            if (a < 0) break;
            const QString up = macro + QStringLiteral("]]");
            const QString lo = up.toLower();
            const bool aqui = script.mid(a, up.size()) == up || script.mid(a, lo.size()) == lo;
            script.replace(up, valor);
            script.replace(lo, valor);
            if (!aqui) q = a + 1;
        }
    };
    base(QStringLiteral("[[CTB"), config::configBase().LigacaoCTB);
    base(QStringLiteral("[[MASTER"), QString()); // nothing assigns the master connection here
    DropTables(cn);
}

void cls2004ListaFazSQL::linhaEscrita(qint64 n)
{
    const qint64 antes = linhas_;
    linhas_ += n;
    if (linhas_ / 100 != antes / 100) {
        if (OnProgresso) OnProgresso(bloco_, blocos_, linhas_);
        if (PedidoCancelar && PedidoCancelar()) throw Cancelamento{};
    }
}

void cls2004ListaFazSQL::ProcessarComandos(QString& script, db::Connection& cn)
{
    // Every statement of the run is the author's, the work tables' own included.
    db::SQLUtilizador utilizador(cn);
    erros_ = false;
    cancelado_ = false;
    parado_ = false;
    avisos_.clear();
    linhas_ = 0;
    bloco_ = 0;
    QString bloco;
    bool temCopia = false;
    QString copia;
    const auto fecha = [&] {
        if (OnCloseBarra) OnCloseBarra();
        if (temCopia) script = copia;
    };
    // A failure: true when the run is to stop (the operator left with the exit choice).
    const auto falha = [&](const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        // A DROP of what is not there is no failure; one the program refuses is.
        if (aparaBrancos(bloco).toUpper().startsWith(QStringLiteral("DROP")) && !(d && db::recusaSQLUtilizador(d->description()))) return false;
        erros_ = true;
        long numero = -1;
        QString descricao = QString::fromStdString(e.what());
        if (d) {
            numero = d->number();
            // A signed document's refusal, told with the document it names.
            descricao = db::recusaAssinado(d->description()) ? db::mensagemAssinadoComando(cn, d->description(), d->sql()) : d->description();
        } else if (const auto* v = dynamic_cast<const platform::VbError*>(&e)) {
            numero = v->number();
            descricao = v->description();
        }
        const platform::Resultado falhou = platform::Resultado::falha(d ? d->resultado().tipo() : platform::Falha::Motor, bloco, descricao);
        return pedeTerminar() ? pedeTerminar()(falhou, numero) : terminarNaCaixa(falhou, numero);
    };
    const auto termina = [&] {
        // The run ends here: its work tables go with it.
        parado_ = true;
        DropTables(cn);
        fecha();
    };

    try {
        SubstituirTabelas(script, cn);
    } catch (const std::exception& e) {
        if (falha(e)) {
            parado_ = true;
            fecha();
            return;
        }
    }
    copia = script;
    temCopia = true;
    blocos_ = ContaComandos(script);
    if (OnOpenBarra) OnOpenBarra(blocos_);
    const QString s = RetiraComentarios(script);
    int p = 0;
    for (;;) {
        const int a = s.indexOf(QStringLiteral("#["), p);
        if (a < 0) break;
        const int b = s.indexOf(QStringLiteral("]#"), a + 2);
        if (b < 0) break;
        p = b + 2;
        ++bloco_;
        if (PedidoCancelar && PedidoCancelar()) {
            cancelado_ = erros_ = true;
            termina();
            return;
        }
        if (OnGoBarra) OnGoBarra(1);
        if (OnProgresso) OnProgresso(bloco_, blocos_, linhas_);
        bloco = RetiraComentarios(s.mid(a + 2, b - a - 2));
        try {
            executaBloco(bloco, cn);
        } catch (const Cancelamento&) {
            cancelado_ = erros_ = true;
            termina();
            return;
        } catch (const std::exception& e) {
            if (falha(e)) {
                termina();
                return;
            }
        }
    }
    fecha();
}

void cls2004ListaFazSQL::executaSQL(const QString& bloco, db::Connection& cn)
{
    // One command text, split at its top-level ";" so that SQLite runs every statement of it.
    QStringList partes;
    QString actual;
    QChar aspa;
    for (const QChar c : bloco) {
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
        } else if (c == u'\'' || c == u'"') {
            aspa = c;
        } else if (c == u';') {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    partes << actual;
    for (const QString& x : partes) {
        if (x.trimmed().isEmpty()) continue;
        const long long n = cn.Exec(cn.motor().TraduzScript(x));
        if (n > 0) linhaEscrita(n);
    }
}

void cls2004ListaFazSQL::executaBloco(const QString& bloco, db::Connection& cn)
{
    const auto primeiros = [&](int n, bool maiusculas) {
        const QString x = aparaBrancos(bloco.left(n));
        return maiusculas ? x.toUpper() : x;
    };
    const auto argumentoCorpo = [&](QString& arg, QString& corpo) {
        const int e = bloco.indexOf(QStringLiteral("END"), 6);
        if (e < 0) {
            avisos_.push_back(platform::Resultado::recusada(QStringLiteral("Comando de Repetição Inválido")));
            return false;
        }
        arg = aparaBrancos(bloco.mid(6, e - 6));
        corpo = bloco.mid(e + 3);
        return true;
    };
    QString arg, corpo;
    if (primeiros(6, false) == u"REPEAT") {
        if (argumentoCorpo(arg, corpo)) ProcessarRepeticao(corpo, arg, cn);
    } else if (primeiros(6, false) == u"GETENC") {
        if (argumentoCorpo(arg, corpo)) ProcessarDescritivoEncomenda(corpo, arg, cn);
    } else if (primeiros(6, false) == u"NUMERA") {
        if (argumentoCorpo(arg, corpo)) ProcessarNumeracao(corpo, arg, cn);
    } else if (primeiros(8, true) == QStringLiteral("PRODUÇÃO")) {
        ProcessarProducao(bloco, cn);
    } else if (primeiros(8, true) == u"RECURSOS") {
        ProcessarRecursos(bloco, cn);
    } else if (primeiros(7, true) == QStringLiteral("MÓDULOS")) {
        ProcessarModulos(bloco, cn);
    } else if (primeiros(10, true) == u"ACESSORIOS") {
        ProcessarAcessorios(bloco, cn);
    } else if (primeiros(5, true) == u"PECAS") {
        ProcessarPecas(bloco, cn);
    } else if (primeiros(5, true) == u"PLANO") {
        ProcessarPlano(bloco, cn);
    } else if (aparaBrancos(bloco).startsWith(QStringLiteral("MAPACTB"))) {
        const QString t = aparaBrancos(bloco);
        const int e = t.indexOf(QStringLiteral("END"), 7);
        if (e < 0) avisos_.push_back(platform::Resultado::recusada(QStringLiteral("Comando de Repetição Inválido")));
        else ProcessarMapaCtb(t.mid(7, e - 7), cn);
    } else if (primeiros(5, true) == u"SEQDT") {
        ProcessarSeqDatas(bloco, cn);
    } else {
        executaSQL(bloco, cn);
    }
}

QString cls2004ListaFazSQL::RetiraComandosSQL(const QString& script) const
{
    const QString s = RetiraComentarios(script);
    int p = 0, fimUltimo = 0;
    bool inteiro = false;
    for (;;) {
        const int a = s.indexOf(QStringLiteral("#["), p);
        if (a < 0) break;
        const int b = s.indexOf(QStringLiteral("]#"), a + 2);
        if (b < 0) {
            inteiro = true;
            break;
        }
        p = fimUltimo = b + 2;
    }
    QString final = inteiro ? s : s.mid(fimUltimo);
    final.replace(QStringLiteral("[$$]"), ListaParametros ? ListaParametros->SQLFiltro : QStringLiteral("1=0"));
    final.replace(QStringLiteral("[$$]"), QStringLiteral("1=0"));
    return final;
}

QString cls2004ListaFazSQL::SelectFinal(const QString& script, const db::Connection& cn) const
{
    return cn.motor().TraduzScript(RetiraComandosSQL(script));
}

// ---- configuration macros ---------------------------------------------------------------

QString cls2004ListaFazSQL::SubstituirConfiguracoes(QString& script) const
{
    const cls2004ListaCfg& cfg = listaCfg();
    // Texts of the settings and of the user go in as the database keeps texts ("'" as "´"),
    // so that a label cannot close a literal the script wraps around the macro.
    const auto texto = [](const QString& t) { return DV2004RotinasBase::TextoGuardado(t); };
    script.replace(QStringLiteral("#MASTERBD#"), QString());
    for (int i = 1; i <= 5; ++i) script.replace(QStringLiteral("#ProdutoST%1#").arg(i), texto(cfg.produtoSt(i)));
    for (int i = 1; i <= 5; ++i) script.replace(QStringLiteral("#ClienteST%1#").arg(i), texto(cfg.clienteSt(i)));
    for (int i = 1; i <= 5; ++i) script.replace(QStringLiteral("#FornecedorST%1#").arg(i), texto(cfg.clienteSt(i)));
    script.replace(QStringLiteral("#Pvp1#"), texto(cfg.Pvp1));
    script.replace(QStringLiteral("#Pvp2#"), texto(cfg.Pvp2));
    script.replace(QStringLiteral("#Pvp3#"), texto(cfg.Pvp3));
    script.replace(QStringLiteral("#Pvp4#"), texto(cfg.Pvp4));
    script.replace(QStringLiteral("#DecFV#"), QString::number(cfg.DecimaisVendas));
    script.replace(QStringLiteral("#DecPVP#"), QString::number(cfg.DecimaisPvp));
    const long long ano = (long long)platform::Val(cfg.AnoActual);
    const long long mes = (long long)platform::Val(cfg.MesActual);
    script.replace(QStringLiteral("#ANO#"), texto(cfg.AnoActual));
    for (int i = 1; i <= 9; ++i) script.replace(QStringLiteral("#ANO-%1#").arg(i), QString::number(ano - i));
    script.replace(QStringLiteral("#MES#"), texto(cfg.MesActual));
    for (int i = 1; i <= 3; ++i) script.replace(QStringLiteral("#MES-%1#").arg(i), QString::number(mes - i));
    script.replace(QStringLiteral("#USR#"), texto(users::userFact().CODIGO));

    int p = 0;
    for (;;) {
        const int a = script.indexOf(QStringLiteral("#{{"), p);
        if (a < 0) break;
        const int b = script.indexOf(QStringLiteral("}}#"), a + 3);
        if (b < 0) break;
        QString interior = script.mid(a + 3, b - a - 3);
        QString omissao;
        const int barra = interior.indexOf(u'|');
        if (barra >= 0) {
            omissao = interior.mid(barra + 1);
            script.remove(a + 3 + barra, interior.size() - barra);
            interior = interior.left(barra);
        }
        const double d = std::nearbyint(platform::Val(interior));
        const qint16 pos = d > 32767 ? qint16(32767) : d < -32768 ? qint16(-32768) : qint16(d);
        QString valor = pos < 1 ? omissao : ListaParametros ? ListaParametros->LerPalavra(pos, omissao) : omissao;
        valor = texto(valor);
        // This macro (cut to its position) and every other occurrence written in plain digits.
        const int fimMacro = a + 3 + int(interior.size()) + 3;
        const QString outra = QStringLiteral("#{{%1}}#").arg(pos);
        QString antes = script.left(a), depois = script.mid(fimMacro);
        antes.replace(outra, valor);
        depois.replace(outra, valor);
        script = antes + valor + depois;
        p = int(antes.size() + valor.size());
    }
    return script;
}

// ---- filter markers ---------------------------------------------------------------------

bool cls2004ListaFazSQL::CalculaCampo(const QString& texto, QString& campo, QString& tipo, QString& label, QString& valor,
                                      QString& operador, int& inicio, int& fim)
{
    tipo = QStringLiteral("-");
    valor.clear();
    operador.clear();
    fim = 0;
    const int a = texto.indexOf(QStringLiteral("[!"), qMax(0, inicio - 1));
    if (a < 0) {
        inicio = 0;
        return false;
    }
    inicio = a + 1;
    if (a + 3 >= texto.size()) return false;
    const QChar t = texto[a + 2];
    if (t == u'F' || texto[a + 3] != u'!' || t == u'0') return false;
    const int c1 = texto.indexOf(u':', a + 4);
    if (c1 < 0) return false;
    const int c2 = texto.indexOf(u':', c1 + 1);
    if (c2 < 0) return false;
    const int c3 = texto.indexOf(u'{', c2 + 1);
    if (c3 < 0) return false;
    const int c4 = texto.indexOf(QStringLiteral("}]"), c3 + 1);
    if (c4 < 0) return false;
    campo = texto.mid(a + 4, c1 - a - 4);
    operador = texto.mid(c1 + 1, c2 - c1 - 1);
    label = texto.mid(c2 + 1, c3 - c2 - 1);
    valor = texto.mid(c3 + 1, c4 - c3 - 1);
    tipo = t;
    fim = c4 + 2;
    return true;
}

QString cls2004ListaFazSQL::ProcessarSQLFiltro(const QString& texto) const
{
    using namespace DV2004RotinasBase;
    const auto resolve = [&](const QString& v) { return ListaParametros ? ListaParametros->ParametroInterno(v) : v; };
    QString resultado;
    int copia = 1;
    QList<QPair<QString, QString>> etiquetas;
    for (;;) {
        QString campo, tipo, label, valor, op;
        int inicio = copia, fim = 0;
        if (!CalculaCampo(texto, campo, tipo, label, valor, op, inicio, fim)) break;
        resultado += texto.mid(copia - 1, inicio - copia) + campo + u' ' + op + u' ';
        const QString t = tipo.toUpper();
        if (t == u"D") {
            QString d;
            if (valor.isEmpty()) d = (Hoje.isValid() ? Hoje : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
            else if (valor.toUpper() == u"PMC") d = platform::Format(TextoParaData(config::configBase().PmcData), QStringLiteral("yyyy-MM-dd"));
            else d = resolve(valor);
            QDateTime data;
            try {
                data = d.trimmed().isEmpty() && Hoje.isValid() ? QDateTime(Hoje, QTime()) : TextoParaData(d);
            } catch (const std::exception&) {
                data = QDateTime(); // an unreadable date is day zero
            }
            resultado += SQLData(data);
            etiquetas.append({label, d});
        } else if (t == u"T" || (t.size() == 1 && t[0] >= u'1' && t[0] <= u'9')) {
            const QString v = resolve(valor);
            resultado += SQLTexto(v);
            etiquetas.append({label, TextoGuardado(v)});
        } else if (t == u"N" || t == u"M") {
            QString v = resolve(valor);
            if (aparaBrancos(v).isEmpty()) v = QStringLiteral("0");
            Currency c;
            try {
                c = TextoParaMoeda(v);
            } catch (const std::exception&) {
                c = Currency();
            }
            resultado += c.toString();
            etiquetas.append({label, platform::CStr(c)});
        } else if (t == u"L") {
            resultado += u'0';
            etiquetas.append({label, QStringLiteral("0")});
        } else if (t == u"O") {
            const QString v = resolve(valor);
            resultado += aparaBrancos(v);
            etiquetas.append({label, v});
        }
        copia = fim + 1;
    }
    resultado += texto.mid(copia - 1);
    for (const auto& e : etiquetas) InsereValorCmdSQL(resultado, e.first, e.second);
    return resultado;
}

void cls2004ListaFazSQL::InsereValorCmdSQL(QString& texto, const QString& label, const QString& valor)
{
    const QString l = aparaBrancos(label);
    if (l.isEmpty()) return;
    const QString ref = u'{' + l + u'}';
    const QString v = DV2004RotinasBase::TextoGuardado(aparaBrancos(valor));
    for (int p = 0;;) {
        const int a = texto.indexOf(ref, p);
        if (a < 0) break;
        texto.replace(a, ref.size(), v);
        p = a + int(v.size());
    }
}
