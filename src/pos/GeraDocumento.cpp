/*
 * Turns a closed stored document into a new one inside a single transaction. LerOrigem first takes
 * a snapshot of the source, which the caller hands to Gerar with the order in Pedido. Gerar runs
 * gerarUmaVez, and runs it again from the start when the rules leave a question for the operator.
 * Each attempt goes in a fixed order: number, header, lines, payments, replacement of the source,
 * posting, signature, closing, refund, commit. The connection, the numbering object and the rules
 * object are shared by the steps, so a later step sees what the earlier ones wrote.
 */
#include "pos/GeraDocumento.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsDadosTes.h"
#include "accounts/clsPagamento.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/PortaFiscal.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Val.h"
#include "platform/Relogio.h"
#include "pos/till/Devolucao.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

namespace GeraDocumento {

using platform::Falha;
using platform::Resultado;
using platform::ResultadoDe;

namespace {

// Rounds to the nearest whole number instead of cutting; under the default rounding mode a half
// goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
qint32 geraInteiro(const db::Recordset& r, const char* nome) { return qint32(std::nearbyint(platform::Val(r.Text(QString::fromLatin1(nome))))); }
QString geraTexto(const db::Recordset& r, const char* nome) { return r.Text(QString::fromLatin1(nome)).trimmed(); }

} // namespace

// The inner join makes a document without its customer row count as not found, while the left
// joins keep one without a current-account entry. COALESCE then gives DocIdCC 0, which gerarUmaVez
// takes as no payments to load. If the joins give several rows, the first one is used.
ResultadoDe<Origem> LerOrigem(db::Connection& cn, qint32 id)
{
    try {
        const db::Recordset r = cn.Query(QStringLiteral(
            "SELECT D.*, E.CodEntidade, COALESCE(M.IdMovCC, 0) AS DocIdCC, "
            " CASE WHEN LENGTH(TRIM(COALESCE(D.CodPaisDocumento, ''))) = 0 THEN 'PT' ELSE D.CodPaisDocumento END AS CodigoPais "
            " FROM Documento AS D INNER JOIN Cliente AS E ON D.IdEntidade = E.IdEntidade "
            " LEFT JOIN Paises AS P ON E.IdPais = P.IdPais LEFT JOIN CCorrente AS R ON D.IdDocumento = R.IdDocumento "
            " LEFT JOIN MovimentoContaB AS M ON R.IdCC = M.IdMovCC WHERE D.IdDocumento = ? AND D.Facturado = 1"),
            {id});
        if (r.Eof()) return Resultado::recusada(QStringLiteral("Documento não existe ou está em aberto ou anulado."));
        Origem o;
        o.id = id;
        o.linha = r;
        o.linha.MoveFirst();
        LeituraFicha::Ler(r, o.ficha, LeituraFicha::Origem::Documento);
        o.docIdCC = geraInteiro(r, "DocIdCC");
        o.numeroTexto = geraTexto(r, "TxtNumDocumento");
        o.total = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TotDoc")));
        return o;
    } catch (const std::exception& e) {
        return db::falhaDaExcepcao(e, Falha::Motor);
    }
}

// Finding no movement is a success, so the caller must look at MovConta to tell the two cases
// apart. With several movements only the first row is read.
Resultado CarregaMovTesouraria(db::Connection& cn, qint32 idDocumento, qint32 sessao, clsDadosTes& d)
{
    d.Limpar();
    // Zero here is the sign of no movement that gerarUmaVez tests, so it has to be set before the
    // early return below.
    d.MovConta = 0;
    d.MovInterno = 0;
    try {
        const db::Recordset m = cn.Query(QStringLiteral("SELECT M.* FROM CCorrente AS C INNER JOIN MovimentoContaB AS M ON C.IdCC = M.IdMovCC "
                                                        "WHERE C.IdDocumento = ?"),
                                         {idDocumento});
        if (m.Eof()) return {};
        // Keeps the date and drops any time of day stored with it.
        auto data = [&](const char* c) { return DV2004RotinasBase::TextoParaData(geraTexto(m, c)).date(); };
        auto curto = [&](const char* c) { return int16_t(geraInteiro(m, c)); };
        d.MovConta = geraInteiro(m, "IdMovConta");
        d.MovInterno = geraInteiro(m, "IdTipoMovInterno");
        d.Balcao = geraTexto(m, "Balcao");
        d.Banco = geraTexto(m, "Banco");
        d.Categoria = geraInteiro(m, "IdCategoria");
        d.CentroCusto = geraInteiro(m, "IdCCusto");
        // Cut to 20 characters but not trimmed, unlike the other texts read here.
        d.TxtNumDoc = m.Text(QStringLiteral("NumDocInterno")).left(20);
        d.MovBloqueado = curto("BloqueadoMov");
        d.MovVerificado = curto("VerificadoMov");
        d.MovActualizado = curto("ActualizadoMov");
        d.Pendente = curto("PendenteMov");
        d.Situacao = curto("SituacaoMov");
        d.DescMovInterno = geraTexto(m, "DescMovInterno");
        d.Observacoes = geraTexto(m, "ObsMovConta");
        d.DataLancamento = data("DtMovConta");
        d.DataValor = data("DtValorConta");
        d.DataVencimento = data("DtVencInterno");
        // The session comes from the caller and not from the row, so the copied movement belongs
        // to the session now open.
        d.Sessao = sessao;
        d.ValorLancamento = DV2004RotinasBase::TextoParaMoeda(m.Text(QStringLiteral("TotalMov")));
        d.Troco = DV2004RotinasBase::TextoParaMoeda(m.Text(QStringLiteral("TrocoMov")));
        return {};
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO LER O MOVIMENTO DE TESOURARIA."));
    }
}

// Looks only at documents still open (Facturado 0), so a number already closed gives 0. There is
// no catch here: an exception from the query goes on to the caller.
qint32 PesquisaDocumentoGerado(db::Connection& cn, qint32 numero, qint32 tipo)
{
    const db::Recordset r = cn.Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ? AND Facturado = 0"),
                                     {tipo, numero});
    return r.Eof() ? 0 : geraInteiro(r, "IdDocumento");
}

namespace {

// One attempt, in its own unit: the new document, none when the rules refused it.
using Tentativa = ResultadoDe<std::optional<Gerado>>;
// Declared ahead because Gerar, just below, calls it before its body appears.
Tentativa gerarUmaVez(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras, const std::function<void(int)>& progresso,
                      const std::function<void(const QString&)>& numero);

} // namespace

// The answers are forgotten once, before the loop, so those given during this run stay available
// to the later attempts. Each attempt takes a number again and calls numero again, so the caller
// must let a later text replace an earlier one.
ResultadoDe<std::optional<Gerado>> Gerar(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras,
                                         const std::function<void(int)>& progresso, const std::function<void(const QString&)>& numero)
{
    // A rule's question is asked once the attempt is rolled back (never while the write unit
    // waits on the operator); the document is then generated again with the answer.
    regras.EsquecerRespostas();
    int mostrados = 0; // steps the progress has shown: a new attempt shows only those beyond
    // Counts the questions already asked: after 20 of them the 21st attempt is the last, whatever
    // it answers, which keeps a rule that asks again and again from looping forever.
    for (int perguntas = 0;; ++perguntas) {
        int feitos = 0;
        // Reports only progress beyond what was already shown. If the first attempt is refused by
        // the rules check before posting, 8 steps have been shown; the second attempt stays silent
        // up to 8 and reports 1 at its ninth.
        const auto passo = [&](int n) {
            feitos += n;
            if (feitos <= mostrados) return;
            if (progresso) progresso(feitos - mostrados);
            mostrados = feitos;
        };
        // Wrapping the attempt in a lambda turns an exception into a failure value. It also ends
        // the attempt's transaction object before the question is put to the operator.
        Tentativa r = [&]() -> Tentativa {
            try {
                return gerarUmaVez(cn, o, p, regras, passo, numero);
            } catch (const std::exception& e) {
                return db::falhaDaExcepcao(e, Falha::Motor);
            }
        }();
        // Only a refusal with a question pending leads to another attempt. A failure, a finished
        // document, a refusal without a question or the spent limit is returned as it is.
        if (!r || r->has_value() || !regras.PerguntaPendente() || perguntas >= 20) return r;
        regras.Perguntar();
    }
}

namespace {
// Everything written here hangs on the transaction object: a return before Confirma, whether
// failure or refusal, abandons all of it. An empty optional means that the rules refused; a failed
// result means that a step could not be done.
Tentativa gerarUmaVez(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras, const std::function<void(int)>& progresso,
                      const std::function<void(const QString&)>& numero)
{
    auto avanca = [&](int n) {
        if (progresso) progresso(n);
    };
    Gerado g;
    avanca(1);
    // The source replaced is annulled under the operator's word, judged before the unit (see
    // clsDocumento::Anular).
    if (p.modo == 1 || p.segunda)
        if (const Resultado j = EntradaUtilizador::JulgaAntes(cn, users::userFact().CODIGO); !j) return j;
    // Opened before the number is taken, so that an abandoned attempt does not use one up.
    db::Transaccao t(cn);
    if (!t.ok()) return cn.ultimaFalha();
    avanca(1);
    // The type's rules of the operation: a refusal speaks through their messages; the failure
    // running them is told.
    const auto regrasPassam = [&](int operacao) -> ResultadoDe<bool> { return regras.ValidarRegras(operacao, g.id, QString(), p.utilizador); };

    Cls2004Numeracao tipo;
    // The type must read and count through the same connection, or its numbering would fall
    // outside this transaction.
    tipo.setAdoNum(&cn);
    if (Resultado carregado = tipo.CarregaDocumento(p.tipoDestino, QString()); !carregado) return carregado;
    fiscal::Numerador numerador;
    const ResultadoDe<qint32> numerado = numerador.numera(tipo, p.data, p.ficha.mIdEntidade());
    if (!numerado) return numerado.resultado();
    avanca(1);
    // This number is provisional until the commit, although numero shows its text to the caller
    // straight away.
    g.numero = *numerado;
    g.numeroTexto = Cls2004Numeracao::FormatarNumero(g.numero, tipo.FormatoDoc());
    if (numero) numero(g.numeroTexto);

    // The new document through the one writer: the source's header as it would be written
    // again, made the new type's, number's, date's and customer's; not printed, not signed,
    // saved now (its signature takes that time).
    documento::Cabecalho c = documento::cabecalhoDe(o.linha);
    // From here on the fields copied from the source are overwritten; a field not set below goes
    // into the new document with the source's value.
    c.IdTipoDoc = tipo.IdTipoDoc();
    c.TxtNumDocumento = g.numeroTexto;
    c.DataEmiDocumento = c.DataVencDocumento = p.data;
    c.IdSessao = p.sessao;
    c.entidade(p.ficha);
    // Its own number for its customer, never the source's.
    c.NumSeqEntidadeDoc = tipo.NumeroDaEntidade();
    // The source names the first document made from it, once.
    cn.Exec(QStringLiteral("UPDATE Documento SET RefIntDocumento = ") + DV2004RotinasBase::SQLTexto(g.numeroTexto)
            + QStringLiteral(" WHERE IdDocumento = ") + QString::number(o.id) + QStringLiteral(" AND length(trim(COALESCE(RefIntDocumento, ''))) = 0"));
    // The new document and its lines are the operator's who makes them, not the source's.
    const QString quem = p.utilizador.trimmed().isEmpty() ? users::userFact().CODIGO : p.utilizador.trimmed();
    // The control date is today's, while the issue and due dates are the session's working date;
    // the two can differ.
    const QDate hoje = platform::Hoje();
    // The link runs both ways: the new document names the source here, and the source was given
    // the new number above.
    c.RefIntDocumento = o.numeroTexto;
    c.NumDocumento = g.numero;
    // Inserted as open. It is closed only after posting and signing, by the last MudarEstado.
    c.Facturado = 0;
    c.ControloUser = quem;
    c.ControloData = hoje;
    // The id exists only from this insert on, and the lines, the rules, the posting and the
    // signature all need it.
    g.id = documento::insereCabecalho(cn, c);
    avanca(1);

    regras.setAdoCn(&cn);
    // When the type uses no rules, or in the second routine, Activa is switched off, and both rule
    // checks further down are skipped.
    if (tipo.UsaRegra() && !p.segunda) {
        // Rules that cannot be read generate nothing: their refusal would have stopped it.
        if (const ResultadoDe<bool> c = regras.LoadRegrasLivres(int(tipo.Regra())); !c) return c.resultado();
    } else regras.Activa = false;
    avanca(1);

    std::vector<documento::Linha> linhas;
    // The order keeps the new lines in the source's sequence, with the line id deciding between
    // equal line numbers.
    for (db::Recordset l = cn.Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc, IdLinhaDoc"), {o.id}); !l.Eof(); l.MoveNext()) {
        documento::Linha linha = documento::linhaDe(l);
        // Ties each new line to the source line it came from, and sets the processed counters to
        // zero so that the source's figures are not carried over.
        if (!p.segunda) {
            linha.IdDocOrigem = o.id;
            linha.IdLinOrigem = geraInteiro(l, "IdLinhaDoc");
            linha.DescDocOrigem = o.numeroTexto.left(30);
            linha.QtProcOrigem = 0;
            linha.LinProcOrigem = 0;
        }
        linha.ControloUser = quem;
        linha.ControloData = hoje;
        linhas.push_back(std::move(linha));
    }
    documento::insereLinhas(cn, g.id, linhas);
    avanca(1);

    auto pagamentos = std::make_unique<clsPagamento>();
    if (p.segunda) {
        clsDadosTes mov;
        if (Resultado lido = CarregaMovTesouraria(cn, o.id, p.sessao, mov); !lido) return lido;
        // MovConta 0 means that nothing was found; the payment object then stays empty and the
        // posting gets no treasury movement from here.
        if (mov.MovConta != 0) {
            pagamentos->setDados(mov);
            pagamentos->LancaTesouraria = true;
        }
        avanca(1);
    } else {
        if (o.docIdCC >= 1) {
            // The source's payments are paid again (or given back) now, in the open till
            // session: in the source's session the till closing would leave them out.
            if (Resultado lidos = pagamentos->LoadDadosTesouraria(o.docIdCC, cn); !lidos) return lidos;
            // Payments are numbered from 1, and setIndexPag chooses the one that Dados() gives, so
            // it must come before each change. The index goes back to the first afterwards.
            for (int i = 1; i <= pagamentos->CountPag(); ++i) {
                pagamentos->setIndexPag(i);
                pagamentos->Dados().Sessao = p.sessao;
            }
            pagamentos->setIndexPag(1);
        }
        avanca(2);
    }

    clsDocumento documento;
    documento.AdoDoc = &cn;
    // A credit note made the normal way (modo 2) leaves the source closed as it was; only a
    // conversion or the second routine replaces it.
    if (p.modo == 1 || p.segunda) {
        // The source is replaced, not annulled by the operator: a refusal says what was refused;
        // the engine's failure is told as such.
        const auto naoSubstitui = [&](const Resultado& f) {
            // Other kinds of failure pass unchanged. The reworded ones keep their kind and engine
            // text, so a caller can still tell a refusal from a conflict.
            if (f.tipo() != Falha::Recusada && f.tipo() != Falha::Conflito) return f;
            return Resultado::falha(f.tipo(), QStringLiteral("%1 não pode ser substituído por um documento novo: %2").arg(o.numeroTexto, f.texto()),
                                    f.textoMotor());
        };
        if (const Resultado a = documento.Anular(o.id, false, true, false, 2, false); !a) return naoSubstitui(a);
        // The fixed words take 16 characters, so the cut at 50 leaves 34 for the new number.
        if (const Resultado m = documento.MudarEstado(o.id, 1, 2, false, QStringLiteral("SUBSTITUÍDO POR %1").arg(g.numeroTexto).left(50)); !m)
            return naoSubstitui(m);
    }
    // Operation 1 is checked once the header and lines are stored and before anything of the new
    // document is posted. A refusal also undoes the replacement of the source above.
    if (regras.Activa) {
        regras.PrepararValidacao();
        const ResultadoDe<bool> v = regrasPassam(1);
        if (!v) return v.resultado();
        if (!*v) return std::optional<Gerado>();
    }
    avanca(1);
    if (Resultado a = documento.ActualizarDoc(g.id, pagamentos, true, false); !a) return a;
    avanca(1);

    clsEditarDoc editar;
    editar.setDocEmUso(&tipo);
    editar.setAdoCn(&cn);
    // The type decides here, not p.modo: any credit type gets its reason and dates registered and
    // validated, before the signature.
    if (tipo.Credito()) {
        if (Resultado c = editar.RegistarInfoCreditoFT(g.id, p.motivo, QString(), p.data, p.data); !c) return c;
        if (Resultado c = editar.ValidarRegistarNC_FT(g.id); !c) return c;
    }
    // Signing comes after the lines, posting and credit data are written, and before the document
    // is closed.
    if (Resultado a = fiscal::assina({.editor = editar, .numero = g.numero, .documento = g.id, .data = p.data}); !a) return a;
    if (Resultado m = documento.MudarEstado(g.id, 0, 1, false, QString()); !m) return m;
    // Operation 5 is checked on the signed and closed document; a refusal even this late abandons
    // everything, signature included.
    if (regras.Activa) {
        const ResultadoDe<bool> v = regrasPassam(5);
        if (!v) return v.resultado();
        if (!*v) return std::optional<Gerado>();
    }
    // The refund is registered before the commit, so that the money movement and the new document
    // stand or fall together.
    if (p.devolve) {
        const ResultadoDe<bool> d = Devolucao::Registar(cn, o.id, g.id, p.caixa, p.sessao, p.data, p.numerario, p.utilizador, p.devolucao);
        if (!d) return d.resultado();
        g.moveuNumerario = *d;
    }
    avanca(1);
    switch (t.Confirma()) {
    case db::Transaccao::Gravado: return std::optional<Gerado>(std::move(g));
    case db::Transaccao::CommitDesconhecido:
        // The answer was lost: the new document closed under its number says it stands.
        if (Resultado r = documento::confirmaGravado(cn, g.id, tipo.IdTipoDoc(), g.numero); !r) return r;
        // Reached only when the lookup found the document, so a lost answer ends the same way as a
        // normal commit.
        return std::optional<Gerado>(std::move(g));
    case db::Transaccao::Falhou: break;
    }
    // Only Falhou breaks out of the switch to this point.
    return cn.ultimaFalha();
}
} // namespace

} // namespace GeraDocumento
