/*
 * Calls that act are logged first and then handed to the function the test set, if there is one,
 * so the entry exists before that function runs and can itself cause further calls. Without a
 * function a fixed default comes back. Waits go to a list of their own, and the object returned
 * for one asks the test at each step whether to go on.
 */
#include "support/RecordingServices.h"
#include "base/PedidoCredito.h"

#include <QDialog>

namespace kvtest {

QPixmap RecordingServices::imagemLista(const QString& lista, const QString& chave)
{
    return imagens ? imagens(lista, chave) : QPixmap();
}

int RecordingServices::executaJanela(QObject& j)
{
    calls << QStringLiteral("executaJanela ") + QString::fromLatin1(j.metaObject()->className());
    return janela ? janela(j) : int(QDialog::Rejected);
}

void RecordingServices::autorizaCredito(base::PedidoCredito& pedido)
{
    calls << QStringLiteral("autorizaCredito");
    if (credito) credito(pedido);
}

bool RecordingServices::abreEcra(const QString& nome, QObject* dono)
{
    calls << QStringLiteral("abreEcra ") + nome;
    return ecra ? ecra(nome, dono) : false;
}

base::RespostaFicheiro RecordingServices::escolheFicheiro(const base::PedidoFicheiro& pedido)
{
    calls << QStringLiteral("escolheFicheiro ") + pedido.titulo;
    return ficheiro ? ficheiro(pedido) : base::RespostaFicheiro();
}

void RecordingServices::abreEndereco(const QUrl& endereco)
{
    calls << QStringLiteral("abreEndereco ") + endereco.toString();
}

platform::ResultadoDe<int> RecordingServices::executaComando(const QString& programa, const QStringList& argumentos)
{
    calls << (QStringList{QStringLiteral("executaComando"), programa} + argumentos).join(u' ');
    return comando ? comando(programa, argumentos) : 0;
}

namespace {
// Keeps a reference to the recorder, so it must not outlive it, and looks cancelaEspera up at each
// step, so a test may set it while the wait is running.
class EsperaGravada final : public base::JanelaEspera {
public:
    EsperaGravada(RecordingServices& s, const QString& texto) : s_(s), texto_(texto) {}
    // The function is tested before it is called because calling an empty std::function throws.
    bool continua(qint64 decorridoMs) override { return !(s_.cancelaEspera && s_.cancelaEspera(texto_, decorridoMs)); }

private:
    RecordingServices& s_;
    QString texto_;
};
} // namespace

std::unique_ptr<base::JanelaEspera> RecordingServices::esperaExterna(const QString& texto, qint64 limiteMs)
{
    esperas << texto + u' ' + QString::number(limiteMs);
    return std::make_unique<EsperaGravada>(*this, texto);
}

RecordingServices& servicos()
{
    static RecordingServices s;
    return s;
}

} // namespace kvtest
