#include "pos/GeraDocumento.h"

#include "accounts/LeituraFicha.h"
#include "accounts/clsDadosTes.h"
#include "accounts/clsPagamento.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "documents/Cls2004Numeracao.h"
#include "documents/EscritaDocumento.h"
#include "fiscal/PortaFiscal.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "fiscal/clsEditarDoc.h"
#include "platform/Val.h"
#include "platform/Relogio.h"
#include "users/cls2004UserFact.h"

namespace GeraDocumento {

namespace {

qint32 geraInteiro(const db::Recordset& r, const char* nome) { return qint32(std::nearbyint(platform::Val(r.Text(QString::fromLatin1(nome))))); }
QString geraTexto(const db::Recordset& r, const char* nome) { return r.Text(QString::fromLatin1(nome)).trimmed(); }

} // namespace

bool LerOrigem(db::Connection& cn, qint32 id, Origem& o)
{
    const db::Recordset r = cn.Query(QStringLiteral(
        "SELECT D.*, E.CodEntidade, COALESCE(M.IdMovCC, 0) AS DocIdCC, "
        " CASE WHEN LENGTH(TRIM(COALESCE(D.CodPaisDocumento, ''))) = 0 THEN 'PT' ELSE D.CodPaisDocumento END AS CodigoPais "
        " FROM Documento AS D INNER JOIN Cliente AS E ON D.IdEntidade = E.IdEntidade "
        " LEFT JOIN Paises AS P ON E.IdPais = P.IdPais LEFT JOIN CCorrente AS R ON D.IdDocumento = R.IdDocumento "
        " LEFT JOIN MovimentoContaB AS M ON R.IdCC = M.IdMovCC WHERE D.IdDocumento = ? AND D.Facturado = 1"),
        {id});
    if (r.Eof()) return false;
    o.id = id;
    o.linha = r;
    o.linha.MoveFirst();
    LeituraFicha::Ler(r, o.ficha, LeituraFicha::Origem::Documento);
    o.docIdCC = geraInteiro(r, "DocIdCC");
    o.numeroTexto = geraTexto(r, "TxtNumDocumento");
    o.total = DV2004RotinasBase::TextoParaMoeda(r.Text(QStringLiteral("TotDoc")));
    return true;
}

bool CarregaMovTesouraria(db::Connection& cn, qint32 idDocumento, qint32 sessao, clsDadosTes& d)
{
    d.Limpar();
    d.MovConta = 0;
    d.MovInterno = 0;
    try {
        const db::Recordset m = cn.Query(QStringLiteral("SELECT M.* FROM CCorrente AS C INNER JOIN MovimentoContaB AS M ON C.IdCC = M.IdMovCC "
                                                        "WHERE C.IdDocumento = ?"),
                                         {idDocumento});
        if (m.Eof()) return true;
        auto data = [&](const char* c) { return DV2004RotinasBase::TextoParaData(geraTexto(m, c)).date(); };
        auto curto = [&](const char* c) { return int16_t(geraInteiro(m, c)); };
        d.MovConta = geraInteiro(m, "IdMovConta");
        d.MovInterno = geraInteiro(m, "IdTipoMovInterno");
        d.Balcao = geraTexto(m, "Balcao");
        d.Banco = geraTexto(m, "Banco");
        d.Categoria = geraInteiro(m, "IdCategoria");
        d.CentroCusto = geraInteiro(m, "IdCCusto");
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
        d.Sessao = sessao;
        d.ValorLancamento = DV2004RotinasBase::TextoParaMoeda(m.Text(QStringLiteral("TotalMov")));
        d.Troco = DV2004RotinasBase::TextoParaMoeda(m.Text(QStringLiteral("TrocoMov")));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

qint32 PesquisaDocumentoGerado(db::Connection& cn, qint32 numero, qint32 tipo)
{
    const db::Recordset r = cn.Query(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ? AND Facturado = 0"),
                                     {tipo, numero});
    return r.Eof() ? 0 : geraInteiro(r, "IdDocumento");
}

namespace {
bool gerarUmaVez(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras, Resultado& r,
                 const std::function<void(int)>& progresso, const std::function<void(const QString&)>& numero);
} // namespace

bool Gerar(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras, Resultado& r,
           const std::function<void(int)>& progresso, const std::function<void(const QString&)>& numero)
{
    // A rule's question is asked once the attempt is rolled back (never while the write unit
    // waits on the operator); the document is then generated again with the answer.
    regras.EsquecerRespostas();
    int mostrados = 0; // steps the progress has shown: a new attempt shows only those beyond
    for (int perguntas = 0;; ++perguntas) {
        int feitos = 0;
        const auto passo = [&](int n) {
            feitos += n;
            if (feitos <= mostrados) return;
            if (progresso) progresso(feitos - mostrados);
            mostrados = feitos;
        };
        const bool ok = gerarUmaVez(cn, o, p, regras, r, passo, numero);
        if (ok || !regras.PerguntaPendente() || perguntas >= 20) return ok;
        regras.Perguntar();
    }
}

namespace {
bool gerarUmaVez(db::Connection& cn, const Origem& o, const Pedido& p, cls06Regra& regras, Resultado& r,
                 const std::function<void(int)>& progresso, const std::function<void(const QString&)>& numero)
{
    auto avanca = [&](int n) {
        if (progresso) progresso(n);
    };
    r = Resultado();
    avanca(1);
    db::Transaccao t(cn);
    if (!t.ok()) {
        r.mensagem = cn.lastError();
        return false;
    }
    avanca(1);
    auto falha = [&](const QString& m) {
        r.mensagem = m;
        t.Rollback();
        return false;
    };
    // The type's rules of the operation: a refusal speaks through their messages (no text of
    // its own); the failure running them is told.
    const auto regrasPassam = [&](int operacao) {
        const platform::ResultadoDe<bool> v = regras.ValidarRegras(operacao, r.novoId, QString(), p.utilizador);
        return (v && *v) || falha(v ? QString() : fiscal::mensagem(v.resultado()));
    };

    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn);
    if (const platform::Resultado carregado = tipo.CarregaDocumento(p.tipoDestino, QString()); !carregado) return falha(fiscal::mensagem(carregado));
    fiscal::Numerador numerador;
    const platform::ResultadoDe<qint32> numerado = numerador.numera(tipo, p.data);
    if (!numerado) return falha(fiscal::mensagem(numerado.resultado()));
    avanca(1);
    r.numero = *numerado;
    r.numeroTexto = Cls2004Numeracao::FormatarNumero(r.numero, tipo.FormatoDoc());
    if (numero) numero(r.numeroTexto);

    // The new document through the one writer: the source's header as it would be written
    // again, made the new type's, number's, date's and customer's; not printed, not signed,
    // saved now (its signature takes that time).
    documento::Cabecalho c = documento::cabecalhoDe(o.linha);
    c.IdTipoDoc = tipo.IdTipoDoc();
    c.TxtNumDocumento = r.numeroTexto;
    c.DataEmiDocumento = c.DataVencDocumento = p.data;
    c.IdSessao = p.sessao;
    c.entidade(p.ficha);
    // The source names the first document made from it, once.
    cn.Exec(QStringLiteral("UPDATE Documento SET RefIntDocumento = ") + DV2004RotinasBase::SQLTexto(r.numeroTexto)
            + QStringLiteral(" WHERE IdDocumento = ") + QString::number(o.id) + QStringLiteral(" AND length(trim(COALESCE(RefIntDocumento, ''))) = 0"));
    // The new document and its lines are the operator's who makes them, not the source's.
    const QString quem = p.utilizador.trimmed().isEmpty() ? users::userFact().CODIGO : p.utilizador.trimmed();
    const QDate hoje = platform::Hoje();
    c.RefIntDocumento = o.numeroTexto;
    c.NumDocumento = r.numero;
    c.Facturado = 0;
    c.ControloUser = quem;
    c.ControloData = hoje;
    try {
        r.novoId = documento::insereCabecalho(cn, c);
    } catch (const db::DbError& e) {
        return falha(e.description());
    }
    avanca(1);

    regras.setAdoCn(&cn);
    if (tipo.UsaRegra() && !p.segunda) {
        // Rules that cannot be read generate nothing: their refusal would have stopped it.
        if (const platform::ResultadoDe<bool> c = regras.LoadRegrasLivres(int(tipo.Regra())); !c) return falha(fiscal::mensagem(c.resultado()));
    } else regras.Activa = false;
    avanca(1);

    std::vector<documento::Linha> linhas;
    for (db::Recordset l = cn.Query(QStringLiteral("SELECT * FROM LinhaDocumento WHERE IdDocumento = ? ORDER BY NumLinhaDoc, IdLinhaDoc"), {o.id}); !l.Eof(); l.MoveNext()) {
        documento::Linha linha = documento::linhaDe(l);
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
    try {
        documento::insereLinhas(cn, r.novoId, linhas);
    } catch (const db::DbError& e) {
        return falha(e.description());
    }
    avanca(1);

    auto pagamentos = std::make_unique<clsPagamento>();
    if (p.segunda) {
        clsDadosTes mov;
        if (!CarregaMovTesouraria(cn, o.id, p.sessao, mov)) return falha(QStringLiteral("FALHA AO LER O MOVIMENTO DE TESOURARIA."));
        if (mov.MovConta != 0) {
            pagamentos->setDados(mov);
            pagamentos->LancaTesouraria = true;
        }
        avanca(1);
    } else {
        if (o.docIdCC >= 1) {
            // The source's payments are paid again (or given back) now, in the open till
            // session: in the source's session the till closing would leave them out.
            pagamentos->LoadDadosTesouraria(o.docIdCC, cn);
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
    if (p.modo == 1 || p.segunda) {
        // The source is replaced, not annulled by the operator: a refusal says what was refused;
        // the engine's failure is told as such.
        const auto naoSubstitui = [&](const platform::Resultado& f) {
            if (f.tipo() != platform::Falha::Recusada && f.tipo() != platform::Falha::Conflito) return falha(fiscal::mensagem(f));
            return falha(QStringLiteral("%1 não pode ser substituído por um documento novo: %2").arg(o.numeroTexto, f.texto()));
        };
        if (const platform::Resultado a = documento.Anular(o.id, false, true, false, 2, false); !a) return naoSubstitui(a);
        if (const platform::Resultado m = documento.MudarEstado(o.id, 1, 2, false, QStringLiteral("SUBSTITUÍDO POR %1").arg(r.numeroTexto).left(50)); !m)
            return naoSubstitui(m);
    }
    if (regras.Activa) {
        regras.PrepararValidacao();
        if (!regrasPassam(1)) return false;
    }
    avanca(1);
    if (const platform::Resultado a = documento.ActualizarDoc(r.novoId, pagamentos, true, false); !a) return falha(fiscal::mensagem(a));
    avanca(1);

    clsEditarDoc editar;
    editar.setDocEmUso(&tipo);
    editar.setAdoCn(&cn);
    if (tipo.Credito()) {
        if (const platform::Resultado c = editar.RegistarInfoCreditoFT(r.novoId, p.motivo, QString(), p.data, p.data); !c)
            return falha(fiscal::mensagem(c));
        if (const platform::Resultado c = editar.ValidarRegistarNC_FT(r.novoId); !c) return falha(fiscal::mensagem(c));
    }
    if (const platform::Resultado a = fiscal::assina({.editor = editar, .numero = r.numero, .documento = r.novoId, .data = p.data}); !a)
        return falha(fiscal::mensagem(a));
    if (const platform::Resultado m = documento.MudarEstado(r.novoId, 0, 1, false, QString()); !m) return falha(fiscal::mensagem(m));
    if (regras.Activa && !regrasPassam(5)) return false;
    avanca(1);
    if (!t.Commit()) {
        r.mensagem = cn.lastError();
        return false;
    }
    return true;
}
} // namespace

} // namespace GeraDocumento
