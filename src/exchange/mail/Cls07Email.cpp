#include "exchange/mail/Cls07Email.h"

#include "base/RegistoUtilizador.h"
#include "base/ValoresPrograma.h"

#include "base/ExecutaEEspera.h"
#include "exchange/FalhaTroca.h"
#include <QStandardPaths>

qint16 Cls07Email::TipoMailPosto()
{
    return qint16(RegistoUtilizador::GetSetting(DV2004RotinasBase::NomeAplicacaoRegisto(), QStringLiteral("EMAIL"),
                                                QStringLiteral("TIPO"), QStringLiteral("0"))
                      .toInt());
}

void Cls07Email::Iniciar()
{
    for (QStringList& l : listas_) l.clear();
    anexos_.clear();
    MapiSenha.clear();
    MapiProfile.clear();
}

int Cls07Email::AdressCount(int lista) const { return lista >= 0 && lista <= 2 ? int(listas_[lista].size()) : 0; }

bool Cls07Email::AddAdress(int lista, const QString& endereco)
{
    if (lista >= 0 && lista <= 2) listas_[lista].append(endereco);
    return true;
}

QString Cls07Email::GetAdress(int lista, int item) const
{
    if (lista < 0 || lista > 2 || item < 1 || item > listas_[lista].size()) return {};
    return listas_[lista][item - 1];
}

bool Cls07Email::AddFileAttach(const QString& caminho)
{
    anexos_.append(caminho);
    return true;
}

QString Cls07Email::GetFileAttach(int item) const
{
    if (item < 1 || item > anexos_.size()) return {};
    return anexos_[item - 1];
}

QStringList Cls07Email::Argumentos(const QString& assunto, const QString& corpo, const QString& ficheiro1,
                                   const QString& ficheiro2) const
{
    // Blank entries are kept in the lists but give the client nothing to address.
    QStringList a{QStringLiteral("--utf8")};
    for (const QString& e : listas_[1])
        if (!e.trimmed().isEmpty()) a << QStringLiteral("--cc") << e.trimmed();
    for (const QString& e : listas_[2])
        if (!e.trimmed().isEmpty()) a << QStringLiteral("--bcc") << e.trimmed();
    a << QStringLiteral("--subject") << assunto << QStringLiteral("--body") << corpo;
    QStringList ficheiros;
    if (!ficheiro1.trimmed().isEmpty()) ficheiros << ficheiro1;
    if (!ficheiro2.trimmed().isEmpty()) ficheiros << ficheiro2;
    ficheiros += anexos_;
    for (const QString& f : ficheiros) a << QStringLiteral("--attach") << f;
    for (const QString& e : listas_[0])
        if (!e.trimmed().isEmpty()) a << e.trimmed();
    return a;
}

platform::Resultado Cls07Email::EnviarDocumentoMail(const QString& assunto, const QString& corpo, const QString& ficheiro1,
                                                    const QString& ficheiro2, int, int)
{
    using platform::Falha;
    const auto etiqueta = [&](int passo) {
        return (TipoMail != 0 ? QStringLiteral("(M-001)") : QStringLiteral("(M-002/%1)").arg(passo)) + QStringLiteral("ENVIO MAIL:");
    };
    // What the runner or the client said is the peer's: the operator reads it after the tag.
    const auto falha = [&](int passo, const QString& descricao) { return exchange::falhaDoPar(etiqueta(passo), descricao); };
    const QString cliente = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (cliente.isEmpty()) return falha(1, QStringLiteral("programa de correio do sistema (xdg-email) não encontrado"));
    // A mail client left open no longer holds the till: the wait has its limit and Cancelar.
    DV2004RotinasBase::PedidoFerramenta pedido;
    pedido.programa = cliente;
    pedido.argumentos = Argumentos(assunto, corpo, ficheiro1, ficheiro2);
    pedido.limiteSegundos = DV2004RotinasBase::LimiteTipo(DV2004RotinasBase::TipoFerramenta::Correio);
    pedido.texto = QStringLiteral("A aguardar o programa de correio...");
    pedido.guardaSaida = true;
    const DV2004RotinasBase::ResultadoFerramenta r = DV2004RotinasBase::ExecutaFerramenta(pedido);
    switch (r.estado) {
    case DV2004RotinasBase::ResultadoFerramenta::NaoArrancou: return falha(1, r.descricao);
    case DV2004RotinasBase::ResultadoFerramenta::Cancelado: return platform::Resultado::falha(Falha::Cancelada, etiqueta(5) + r.descricao);
    case DV2004RotinasBase::ResultadoFerramenta::TempoEsgotado:
    case DV2004RotinasBase::ResultadoFerramenta::Anormal:
    case DV2004RotinasBase::ResultadoFerramenta::Recusado: return falha(5, r.descricao);
    case DV2004RotinasBase::ResultadoFerramenta::Terminou: break;
    }
    switch (r.codigo) {
    case 0: return {};
    case 2: return platform::Resultado::recusada(etiqueta(5) + QStringLiteral("um dos anexos não existe"));
    case 3: return falha(1, QStringLiteral("não há programa de correio configurado"));
    default: {
        const QString saida = r.erroPadrao.isEmpty() ? QString::fromLocal8Bit(r.saida).trimmed() : r.erroPadrao;
        return falha(5, saida.isEmpty() ? QStringLiteral("o programa de correio falhou (%1)").arg(r.codigo) : saida);
    }
    }
    return falha(5, r.descricao);
}
