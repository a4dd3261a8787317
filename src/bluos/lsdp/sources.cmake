# target_sources(bluos PRIVATE ...)
# LSDP discovery: the packet codec, the machine's networks, the socket with its sweeps.
target_sources(bluos PRIVATE
    lsdp/packet.h lsdp/packet.cpp
    lsdp/interfaces.h lsdp/interfaces.cpp
    lsdp/pause.h lsdp/pause.cpp
    lsdp/discovery_socket.h lsdp/discovery_socket.cpp
)
