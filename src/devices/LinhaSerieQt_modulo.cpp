// The serial line by Qt SerialPort, in a module of its own (devices/LinhaSerie.h).
#include "devices/LinhaSerie.h"

#include <QSerialPort>

namespace {

// Forwards the calls to one QSerialPort member that lives and dies with the object. PortaCom calls
// abre before define, so the settings are applied to an open device and a refusal shows at once.
class LinhaSerieQt final : public LinhaSerie {
public:
    bool abre(const QString& caminho) override
    {
        sp_.setPortName(caminho);
        return sp_.open(QIODevice::ReadWrite);
    }
    bool define(const Definicoes& d) override
    {
        // Other letters fall through to no parity, so the caller has to check the letter first;
        // portaComLeDefinicoes does.
        const QSerialPort::Parity paridade = d.paridade == 'E'   ? QSerialPort::EvenParity
                                             : d.paridade == 'O' ? QSerialPort::OddParity
                                             : d.paridade == 'M' ? QSerialPort::MarkParity
                                             : d.paridade == 'S' ? QSerialPort::SpaceParity
                                                                 : QSerialPort::NoParity;
        const QSerialPort::StopBits paragem = d.paragem == 15 ? QSerialPort::OneAndHalfStop
                                              : d.paragem == 20 ? QSerialPort::TwoStop
                                                                : QSerialPort::OneStop;
        // The chain stops at the first refused setting and leaves the earlier ones applied. The
        // cast works because Qt's DataBits values equal the bit counts, 5 to 8.
        return sp_.setBaudRate(d.baud) && sp_.setParity(paridade) && sp_.setDataBits(QSerialPort::DataBits(d.dados))
            && sp_.setStopBits(paragem) && sp_.setFlowControl(QSerialPort::NoFlowControl);
    }
    bool aberta() const override { return sp_.isOpen(); }
    void fecha() override { sp_.close(); }
    qint64 porEscrever() const override { return sp_.bytesToWrite(); }
    bool esperaEscrita(int ms) override { return sp_.waitForBytesWritten(ms); }
    qint64 escreve(const QByteArray& dados) override { return sp_.write(dados); }
    void despeja() override { sp_.flush(); }
    qint64 disponivel() const override { return sp_.bytesAvailable(); }
    bool esperaLeitura(int ms) override { return sp_.waitForReadyRead(ms); }
    QByteArray le(qint64 max) override { return max > 0 ? sp_.read(max) : sp_.readAll(); }
    Falha falha() const override
    {
        // A timeout keeps its own value because PortaCom::Input treats it as silence, not as a
        // failure; unlisted errors become Outra.
        switch (sp_.error()) {
        case QSerialPort::NoError: return Falha::Nenhuma;
        case QSerialPort::PermissionError: return Falha::Permissao;
        case QSerialPort::TimeoutError: return Falha::Tempo;
        default: return Falha::Outra;
        }
    }
    void limpaFalha() override { sp_.clearError(); }
    QString textoFalha() const override { return sp_.errorString(); }

private:
    QSerialPort sp_;
};

} // namespace

// C linkage keeps the symbol name unmangled, and it must match KRAVELO_CRIA_LINHA_SERIE, by which
// LinhaSerie::cria looks it up.
extern "C" __attribute__((visibility("default"))) LinhaSerie* kravelo_cria_linha_serie() { return new LinhaSerieQt; }
