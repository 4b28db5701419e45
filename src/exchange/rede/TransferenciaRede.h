#pragma once
#include "platform/Resultado.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Every network wait of the program on libcurl (the NIF and VIES lookups, mail, FTP): one
// limit on the whole exchange, not on each silence; the wait window with its Cancelar, which
// stops the exchange at once; and what failed said in Portuguese, true to the limit.
namespace TransferenciaRede {

// "1 segundo", "N segundos".
QString TextoSegundos(qint64 segundos);

// How a prepared exchange ended; the caller words it (the code decides what its peer said).
struct Fim {
    enum Estado { Terminou, TempoEsgotado, Cancelado };
    Estado estado = Terminou;
    int codigo = 0; // libcurl's CURLcode when it ended by itself
};

// Runs a prepared libcurl easy handle (CURL*) to its end on the calling thread, at most
// limiteSegundos for the whole exchange, showing the wait (texto) once it lasts a moment;
// the process's other events are served meanwhile, the operator's input is not. At the limit
// or on Cancelar the connection is cut at once (nothing more is said to a silent server).
Fim Executa(void* curl, const QString& texto, int limiteSegundos);

// One HTTP POST and its whole reply.
struct PedidoHttp {
    QString endereco;
    QByteArray corpo;
    QList<QByteArray> cabecalhos; // "Name: value"
    int limiteSegundos = 15;
    qint64 tamanhoMaximo = 256 * 1024; // headers and body together
    QString texto;                     // the wait window's text
};

// The reply of a server that answered, whatever its status.
struct RespostaHttp {
    int codigoHttp = 0;
    QString razao;          // the status line's reason phrase
    QByteArray corpo;
    QByteArray tipoConteudo; // Content-Type
};

// Posts corpo to endereco and reads the reply (redirects are not followed; TLS checked
// against the system's certificates). Nothing is shown but the wait. No reply: the network or
// the server failed, the limit was reached or the reply outgrew its cap (Motor, which of them
// in the text, libcurl's words apart), or the operator cancelled (Cancelada).
platform::ResultadoDe<RespostaHttp> Post(const PedidoHttp& pedido);

} // namespace TransferenciaRede
