#pragma once
#include "base/Servicos.h"

// The program's services (base/Servicos.h), installed by main() before the start routine.
// Without a display (semEcra) windows are not shown: the start-up checks run by themselves
// and stop at their first message, any other window is passed over with a note on standard
// error. The sale screen's font, pictures and redraw come from the sale screen of the run
// (before it exists: no font of its own, nothing to redraw).
class ServicosPrograma final : public base::Servicos {
public:
    explicit ServicosPrograma(bool semEcra) : semEcra_(semEcra) {}

    QString tituloAplicacao() override;
    QString utilizadorActual() override;
    QString fonteEcraVenda() override;
    QDate dataSessao() override;
    QPixmap imagemLista(const QString& lista, const QString& chave) override;

    int executaJanela(QObject& janela) override;
    bool abreEcra(const QString& ecra, QObject* dono) override;
    void redesenhaEcraVenda() override;
    void terminaPrograma(int escolha) override;
    void autorizaCredito(base::PedidoCredito& pedido) override;

    base::RespostaFicheiro escolheFicheiro(const base::PedidoFicheiro& pedido) override;
    void abreEndereco(const QUrl& endereco) override;
    platform::ResultadoDe<int> executaComando(const QString& programa, const QStringList& argumentos) override;
    std::unique_ptr<base::JanelaEspera> esperaExterna(const QString& texto, qint64 limiteMs) override;
    void teclaEnviada(int vk, int flags) override;
    QStringList componentesEmFalta() override;
    QStringList falhasCarregar() override;

private:
    bool semEcra_;
};
