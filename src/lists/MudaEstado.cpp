#include "lists/MudaEstado.h"

#include "accounts/clsPagamento.h"
#include "base/RotinasDialogos.h"
#include "base/cls2004Timing.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "posting/cls06Regra.h"
#include "users/cls2004UserFact.h"

namespace rb = DV2004RotinasBase;

namespace lists {

namespace {
const QString kTitulo = QStringLiteral("Dorvamelix");
const QString kTituloEstado = QStringLiteral("Alterar Estado do Documento");
const QString kFalhou = QStringLiteral("NÃO FOI POSSÍVEL ALTERAR O ESTADO DO Documento.");
}

const QStringList& MudaEstado::Motivos()
{
    static const QStringList m{QStringLiteral("ENGANO NO VALOR DO DOCUMENTO"), QStringLiteral("ENGANO MO Nº DE CONTRIBUINTE NO DOCUMENTO"),
                               QStringLiteral("CLIENTE ERRADO NO DOCUMENTO"), QStringLiteral("ERRO DOS DADOS DO CLIENTE NO DOCUMENTO"),
                               QStringLiteral("ERRO NOS PRODUTOS NO DOCUMENTO"), QStringLiteral("CLIENTE REJEITOU OS PRODUTOS")};
    return m;
}

bool MudaEstado::Carrega()
{
    doc_.AdoDoc = AdoCn;
    doc_.ObjBarra = OperBarra;
    tipo_.setAdoNum(AdoCn);
    tipoCarregado_ = tipo_.CarregaDocumento(myTipoDocId, QString()).ok();
    if (!tipoCarregado_) {
        rb::MostraInfo(QStringLiteral("Tipo de Documento não identificado."), kTitulo, 1);
        bExecutou = false;
    }
    TextoTempo.clear();
    bOperou = false;
    EnviadoAT = tipoCarregado_ && tipo_.DocTranspEnvioWS() && DocumentoEnviadoAT(myDocID);
    LerAssinaturaEmail(myDocID);
    assinado_ = LerAssinado(myDocID);
    return tipoCarregado_;
}

bool MudaEstado::LerAssinado(int32_t id)
{
    // The stored row says it, as the database's guard reads it: not the type's rule for the date
    // shown, which a document stored before its type signed, or a type changed since, belies.
    try {
        const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = ?"), {id});
        return !rs.isEmpty() && db::assinado(rs.Text(QStringLiteral("SAFT_Assinatura")));
    } catch (const db::DbError& e) {
        rb::MostraErro(QStringLiteral("Ler assinatura"), e.number(), e.description());
    }
    // Unread: taken as signed, the stricter rules (a reason, never back to open).
    return true;
}

bool MudaEstado::DocumentoEnviadoAT(int32_t id)
{
    try {
        return AdoCn->Exec(QStringLiteral("UPDATE DocumentoEnvio SET Registo = Registo WHERE IdDocumento = ? AND Envio = 1"), {id}) == 1;
    } catch (const db::DbError& e) {
        rb::MostraErro(QStringLiteral("VERIFICAR ENVIO"), e.number(), e.description());
    }
    return false;
}

bool MudaEstado::LerAssinaturaEmail(int32_t id)
{
    DocSigned = EnviadoEmail = false;
    try {
        const db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT DocSign, DocEmail FROM DocumentoSign WHERE IdDoc = ? AND Tipo = 0"), {id});
        if (!rs.isEmpty()) {
            DocSigned = rs.Dbl(QStringLiteral("DocSign")) > 0;
            EnviadoEmail = rs.Dbl(QStringLiteral("DocEmail")) > 0;
        }
        return true;
    } catch (const db::DbError& e) {
        rb::MostraErro(QStringLiteral("Ler dados email/assinatura"), e.number(), e.description());
    }
    return false;
}

void MudaEstado::Executar()
{
    if (!tipo_.PodeReadWrite()) {
        rb::MostraInfo(QStringLiteral("Não tem permissão para esta operação..."), kTitulo, 1);
        return;
    }
    if (Assinado() && Motivo.trimmed().size() < 10) {
        rb::MostraInfo(QStringLiteral("Documento Certificado: Tem de indicar o motivo desta operação..."), kTitulo, 1);
        return;
    }
    VerificarMudanca();
    bExecutou = true;
}

void MudaEstado::VerificarMudanca()
{
    bOperou = false;
    const int16_t anterior = EstadoAnterior;
    const int16_t seguinte = EstadoSeguinte;
    if (seguinte < 0 || seguinte > 2) {
        rb::MostraInfo(QStringLiteral("Alteração de estado (seguinte) desconhecida!"), kTituloEstado, 4);
        return;
    }
    if (seguinte == anterior) {
        rb::MostraInfo(QStringLiteral("O Novo estado é igual ao anterior!"), kTituloEstado, 4);
        return;
    }
    if (Assinado()) {
        if (seguinte == 0) {
            rb::MostraInfo(QStringLiteral("Documentos Assinados/Certificados não podem estar em aberto!"), kTituloEstado, 4);
            return;
        }
        if (anterior == 2) {
            rb::MostraInfo(QStringLiteral("Documentos Assinados/Certificados anulados não voltam a outro estado!"), kTituloEstado, 4);
            return;
        }
    } else if (!(anterior == 0 || users::userFact().AnularDoc || tipo_.AlteraEstado())) {
        rb::MostraInfo(QStringLiteral("Não tem Autorização para realizar esta Operação."), kTitulo, 4);
        return;
    }
    bOperou = ExecutarMudanca(anterior, seguinte);
}

bool MudaEstado::ExecutarMudanca(int16_t anterior, int16_t seguinte)
{
    enum class Fim { Gravado, RecusaAntes, FalhaPostagem, FalhaEstado, RecusaDepois, Pergunta, FalhaRegras, Erro };
    cls2004Timing tempo;
    tempo.Start();
    cls06Regra regra;
    regra.setAdoCn(AdoCn);
    regra.EsquecerRespostas();
    const QString utilizador = users::userFact().CODIGO;
    Fim fim = Fim::Erro;
    QString erro;
    long numeroErro = 0;
    platform::Resultado falhaRegras; // the rules could not be read or run
    // A rule that asks the operator stops the unit: it is asked once the unit is undone, and
    // the whole change runs again with the answer kept.
    for (int volta = 0; volta < 20; ++volta) {
        TextoFalha.clear();
        falha_ = {};
        try {
            // Rules that cannot be read change nothing: their refusal would have stopped it.
            if (volta == 0)
                if (const platform::ResultadoDe<bool> c = regra.LoadRegrasLivres(tipo_.RegraEstado()); !c) {
                    falhaRegras = c.resultado();
                    fim = Fim::FalhaRegras;
                    break;
                }
            db::Transaccao t(*AdoCn);
            if (!t.ok()) AdoCn->throwLastError();
            // The rules of the operation: a failure running them ends the change with it.
            const auto passam = [&](int operacao) {
                if (!regra.Activa) return true;
                regra.PrepararValidacao();
                const platform::ResultadoDe<bool> v = regra.ValidarRegras(operacao, myDocID, QString(), utilizador);
                if (!v) falhaRegras = v.resultado();
                return v && *v;
            };
            bool veredicto = passam(2);
            if (!falhaRegras.ok()) {
                fim = Fim::FalhaRegras;
            } else if (!veredicto) {
                fim = regra.PerguntaPendente() ? Fim::Pergunta : Fim::RecusaAntes;
            } else {
                bool postou = true;
                if ((anterior == 0 || anterior == 2) && seguinte == 1)
                    postou = ActualizarDocumento();
                else if (anterior == 1)
                    postou = AnularDocumento(seguinte);
                if (!postou) {
                    fim = Fim::FalhaPostagem;
                } else if (!GravarEstado(anterior, seguinte)) {
                    fim = Fim::FalhaEstado;
                } else {
                    veredicto = passam(5);
                    if (!falhaRegras.ok()) {
                        fim = Fim::FalhaRegras;
                    } else if (!veredicto) {
                        fim = regra.PerguntaPendente() ? Fim::Pergunta : Fim::RecusaDepois;
                    } else {
                        switch (t.Confirma()) {
                        case db::Transaccao::Gravado: fim = Fim::Gravado; break;
                        case db::Transaccao::CommitDesconhecido: {
                            // The answer was lost: what the database holds says whether it stands.
                            const QVariant v = AdoCn->Scalar(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = ?"), {myDocID});
                            if (v.isValid() && v.toInt() == seguinte) {
                                fim = Fim::Gravado;
                                break;
                            }
                            [[fallthrough]];
                        }
                        case db::Transaccao::Falhou:
                            fim = Fim::FalhaEstado;
                            TextoFalha = AdoCn->lastError();
                            break;
                        }
                    }
                }
            }
        } catch (const db::DbError& e) {
            fim = Fim::Erro;
            erro = e.description();
            numeroErro = e.number();
        }
        if (fim != Fim::Pergunta || !regra.Perguntar()) break;
    }
    tempo.Finish();
    const QString segundos = QString::number(tempo.ElapsedTime());
    // The engine's failure under a step is told with its words, as the error box tells them.
    const bool doMotor = falha_.tipo() == platform::Falha::Motor;
    switch (fim) {
    case Fim::Gravado:
        TextoTempo = QStringLiteral("Tempo de Execução : ") + segundos + QStringLiteral(" Seg.");
        rb::MostraInfo(QStringLiteral("ALTERAÇÃO DE ESTADO CONCLUÍDA COM EXITO.") + u'\r'
                           + (EnviadoAT ? QStringLiteral("Volte a enviar o documento para a AT") : TextoTempo),
                       QStringLiteral("Operações Especiais"), 1);
        return true;
    case Fim::RecusaAntes:
    case Fim::FalhaPostagem:
        TextoTempo = segundos + QStringLiteral(" Seg.");
        if (fim == Fim::FalhaPostagem && doMotor)
            rb::MostraErro(falha_.texto(), -1, falha_.textoMotor());
        else
            RotinasPosto::MostraMsgBox(kFalhou + u'\r' + TextoFalha, 64, QStringLiteral("Operações Especiais"));
        return false;
    case Fim::RecusaDepois:
    case Fim::Pergunta:
        TextoTempo = QStringLiteral("Tempo de Execução : ") + segundos + QStringLiteral(" Seg.");
        for (int n = 1; n <= regra.NumeroMsg(); ++n) rb::MostraInfo(regra.MsgErro(n), regra.MsgTitulo(n), 4);
        return false;
    case Fim::FalhaRegras:
        TextoTempo = QStringLiteral("Tempo de Execução : ") + segundos + QStringLiteral(" Seg.");
        rb::MostraInfo(QStringLiteral("Execução de Regras: ") + falhaRegras.paraRegisto(), kTitulo, 4);
        return false;
    case Fim::FalhaEstado:
        TextoTempo = QStringLiteral("Tempo de Execução : ") + segundos + QStringLiteral(" Seg.");
        if (doMotor)
            rb::MostraErro(falha_.texto(), -1, falha_.textoMotor());
        else
            rb::MostraInfo(kFalhou + QStringLiteral("\r\n") + TextoFalha, QStringLiteral("ALTERAR ESTADO"), 4);
        return false;
    case Fim::Erro:
        rb::MostraErro(QStringLiteral("FALHA AO MUDAR ESTADO DO Documento"), numeroErro, erro);
        return false;
    }
    return false;
}

bool MudaEstado::passo(const platform::Resultado& r)
{
    falha_ = r;
    TextoFalha = r.texto();
    return r.ok();
}

bool MudaEstado::ActualizarDocumento()
{
    barra(60);
    doc_.AdoDoc = AdoCn;
    std::unique_ptr<clsPagamento> pagamentos;
    const bool r = passo(doc_.ActualizarDoc(myDocID, pagamentos, true, IgnoraStock));
    barra(80);
    return r;
}

bool MudaEstado::AnularDocumento(int16_t seguinte)
{
    barra(60);
    doc_.AdoDoc = AdoCn;
    const bool r = passo(doc_.Anular(myDocID, IgnoraStock, true, IgnoraPlaneamento, seguinte, false));
    barra(80);
    return r;
}

bool MudaEstado::GravarEstado(int16_t anterior, int16_t seguinte)
{
    barra(100);
    doc_.AdoDoc = AdoCn;
    return passo(doc_.MudarEstado(myDocID, anterior, seguinte, IgnoraStock, Motivo));
}

} // namespace lists
