/*
 * Decodes the arguments after the program name from the local 8-bit encoding, runs EjecutaConsola
 * with stdout and stderr streams, and returns its exit code.
 */
#include "admin/Consola.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    const int codigo = vandria::admin::EjecutaConsola(argumentos, salida, errores);
    salida.flush();
    errores.flush();
    return codigo;
}
