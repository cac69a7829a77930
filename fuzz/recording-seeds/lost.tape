orvane-recording 1
game 1.0
clock 4294967295
clock 0
clock 0
keys ESC,SPACE,1,2,3,4,5,6,0xFF
lost
end -1
