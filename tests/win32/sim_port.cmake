# tests of sim_port
