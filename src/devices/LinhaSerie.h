#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

// A serial line as PortaCom drives it, read and written by Qt SerialPort. Qt SerialPort (and
// libudev, which it brings) lives in a module of the program's own, beside the program,
// opened when the first port is: the program's start does not load it.
class LinhaSerie {
public:
    enum class Falha { Nenhuma, Permissao, Tempo, Outra };
    // paridade 'N', 'E', 'O', 'M' or 'S'; dados 5 to 8; paragem in tenths of a bit: 10, 15, 20.
    struct Definicoes {
        qint32 baud = 9600;
        char paridade = 'N';
        int dados = 8;
        int paragem = 10;
    };
    virtual ~LinhaSerie() = default;
    // Opened for reading and writing.
    virtual bool abre(const QString& caminho) = 0;
    // The settings, and no flow control.
    virtual bool define(const Definicoes& d) = 0;
    virtual bool aberta() const = 0;
    virtual void fecha() = 0;
    virtual qint64 porEscrever() const = 0;
    virtual bool esperaEscrita(int ms) = 0;
    virtual qint64 escreve(const QByteArray& dados) = 0;
    // Writes what the device takes now; the rest goes out from the event loop.
    virtual void despeja() = 0;
    virtual qint64 disponivel() const = 0;
    virtual bool esperaLeitura(int ms) = 0;
    // At most max bytes (max <= 0: all that are waiting).
    virtual QByteArray le(qint64 max) = 0;
    virtual Falha falha() const = 0;
    virtual void limpaFalha() = 0;
    virtual QString textoFalha() const = 0;

    // A line from the module; nullptr when it cannot be opened, with *porque saying why.
    static std::unique_ptr<LinhaSerie> cria(QString* porque);
};

// What the module gives: a new line, owned by the caller.
extern "C" using CriaLinhaSerie = LinhaSerie* ();
#define KRAVELO_CRIA_LINHA_SERIE "kravelo_cria_linha_serie"
