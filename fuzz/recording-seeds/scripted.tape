orvane-recording 1
game 1.0
clock 1000
clock 11600
clock 11600
keys -
mouse 0 0 -
clock 11616
clock 11616
clock 11616
keys 1
mouse 5 -3 L
clock 11632
clock 11632
clock 11632
keys 0x20,SPACE
mouse -2147483648 2147483647 LR
clock 11649
clock 11649
clock 11649
keys 6
mouse 0 0 R
clock 11648
clock 11648
clock 11648
keys ESC
mouse 0 0 -
end 0
